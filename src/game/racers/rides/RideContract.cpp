/*
 * Holds the stateless steps that ride controls share: CanTake decides without changing the racer,
 * Enter puts it into the ride's state, and JumpExit throws it back into the air.
 */
#include "game/racers/rides/RideContract.h"

#include "engine/core/Object.h"
#include "game/props/PlatformBase.h"
#include "game/racers/Controller.h"

bool RideContract::IsFreeState(PlayerState s) {
    return s == PlayerState::OnGround || s == PlayerState::OnAir || s == PlayerState::ClimbingUp ||
           s == PlayerState::ClimbingDown;
}

bool RideContract::CanTake(const Controller* racer, const PlatformBase* prop) {
    if (!racer || !prop) return false;
    if (!racer->GetInteractionState()) return false;
    // The last platform stays blocked even when the racer is free again, so a racer still touching
    // the prop it just left is not caught at once.
    if (racer->GetLastPlatform() == prop) return false;
    return IsFreeState(racer->GetState());
}

void RideContract::Enter(Controller& racer, PlatformBase* prop, PlayerState rideState, const std::string& flag,
                         bool zeroVelocity, bool takeAreaForceBack) {
    racer.SetLastPlatform(prop);
    if (takeAreaForceBack) racer.ResetAreaForce();
    if (zeroVelocity) racer.ResetVelocity();
    racer.UpdateState(rideState);
    racer.SetAnimBool(flag, true);
}

void RideContract::JumpExit(Controller& racer, const std::string& flag, const engine::Vector3& moveDirection,
                            const engine::Vector3& exitForce, bool disabledXVelocity) {
    racer.SetAnimBool(flag, false);
    racer.SetAnimBool("isJumped", true);
    // Velocity is cleared before the impulse further down; the other way round the reset would
    // wipe out the jump.
    racer.ResetVelocity();
    racer.SetMoveDirection(moveDirection);
    racer.UpdateState(PlayerState::OnAir);
    racer.AddForce(exitForce, engine::ForceMode::Impulse);
    if (disabledXVelocity) racer.DisableMoveForce();
}
