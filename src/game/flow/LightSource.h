#pragma once
// The scene's sun as the flow sees it: the game switches its shadows with the tuning value, and the
// renderer draws with it like any engine light.
#include "engine/render/Light.h"

class LightSource : public engine::Light {
public:
    // None = 0, Soft = 1 and the `shadows` field come from engine::Light.
    template <class V>
    void Fields(V& v) { engine::Light::Fields(v); }
};
