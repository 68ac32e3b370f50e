#pragma once
// An air-boots pad: a trigger that lifts a racer and holds it hovering over its top until a tap.
// The inherited exitDirection is the jump-off impulse itself, not a direction.
#include "game/props/PlatformBase.h"

class AirBootsPlatform : public PlatformBase {
public:
    float airForce = 10;           // up acceleration at the start of the lift
    float forceAcceleration = 10;  // its growth per second
    float maxAirForce = 20;        // its cap; the hover pulls down by 35, so a pad that lifts needs more

    template <class V>
    void Fields(V& v) {
        BaseFields(v);
        v("airForce", airForce);
        v("forceAcceleration", forceAcceleration);
        v("maxAirForce", maxAirForce);
    }

    float GetAirForce() const { return airForce; }
    float GetForceAcceleration() const { return forceAcceleration; }
    float GetMaxAirForce() const { return maxAirForce; }
};
