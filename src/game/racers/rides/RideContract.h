#pragma once
// What every ride control does the same way when a racer gets on and when it jumps off.
#include <string>

#include "engine/core/Math.h"
#include "game/common/Enums.h"

class Controller;
class PlatformBase;

class RideContract {
public:
    // Free states: on the ground, in the air or on a wall. A racer already on a ride is not taken
    // by a second one, so two rides never drive one racer at once.
    static bool IsFreeState(PlayerState s);
    // The entry guard: props may take the racer, the prop is not the one it last rode, and the
    // racer is free. A refusal is silent.
    static bool CanTake(const Controller* racer, const PlatformBase* prop);
    // The entry effects common to every control.
    static void Enter(Controller& racer, PlatformBase* prop, PlayerState rideState, const std::string& flag,
                      bool zeroVelocity, bool takeAreaForceBack);
    // The jump exit of the rope, the pole and the air boots.
    static void JumpExit(Controller& racer, const std::string& flag, const engine::Vector3& moveDirection,
                         const engine::Vector3& exitForce, bool disabledXVelocity);
};
