#pragma once
// A platform that changes the racer's speed while the two touch.
#include "engine/core/Component.h"

class FlipPlatform : public engine::Component {
public:
    float speedMultiplier = 0;

    template <class V>
    void Fields(V& v) { v("speedMultiplier", speedMultiplier); }
    float GetSpeedMultipler() const { return speedMultiplier; }
};
