#pragma once
// The tester's scene reloader: the L key loads the first scene again through the game manager
// (not while a text field takes the typing).
#include "engine/core/Component.h"

class TevoSceneGec : public engine::Component {
public:
    bool loadOnStart = true;

    template <class V>
    void Fields(V& v) { v("loadOnStart", loadOnStart); }

    void Start() override;
    void Update() override;

    // Loads scene 0 at the end of this frame; asked twice in one frame, it loads once.
    static void ReloadFirstScene();
};
