#pragma once
// Least form: the race camera's depth distance only; the camera's follow and moves replace it.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class CameraFollower : public engine::Component {
public:
    // The follower on the main camera: the first one created while none is alive.
    static inline engine::Handle<CameraFollower> main;

    float zDistance = 30.0f;

    void Awake() override {
        if (!main) main = this;
    }
    void ChangeZDistance(float distance) { zDistance = distance; }

    template <class V>
    void Fields(V& v) { v("zDistance", zDistance); }
};
