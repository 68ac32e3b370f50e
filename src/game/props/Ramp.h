#pragma once
// A slope that turns the racer's run direction up along it on contact.
#include "engine/core/Math.h"
#include "game/props/PlatformBase.h"

class Ramp : public PlatformBase {
public:
    engine::Vector3 rampDirection{};
    float speedMultiplier = 1;  // read by nothing in the race

    template <class V>
    void Fields(V& v) {
        BaseFields(v);
        v("speedMultiplier", speedMultiplier);
    }
    void Awake() override { CalculateRampDirection(); }
    void CalculateRampDirection();
    engine::Vector3 GetRampDirection() const { return rampDirection; }
    float GetSpeedMultiplier() const { return speedMultiplier; }
};
