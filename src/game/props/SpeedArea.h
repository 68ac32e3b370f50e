#pragma once
// A volume that scales the racer's speed on entry; leaving it does not undo that.
#include "engine/core/Component.h"

class SpeedArea : public engine::Component {
public:
    float speedMultiplier = 1;

    template <class V>
    void Fields(V& v) { v("speedMultiplier", speedMultiplier); }
    float GetSpeedMultiplier() const { return speedMultiplier; }
};
