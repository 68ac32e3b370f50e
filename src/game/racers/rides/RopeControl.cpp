#include "game/racers/rides/RopeControl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "game/racers/rides/RideContract.h"
#include "game/props/Rope.h"
#include "game/racers/Controller.h"

REGISTER_COMPONENT(RopeControl);

void RopeControl::StartRope(Rope* segment) {
    Controller* racer = GetComponent<Controller>();
    if (!segment) return;
    Rope* rope = segment->ParentRope();
    if (!RideContract::CanTake(racer, rope)) return;
    RideContract::Enter(*racer, rope, PlayerState::OnRope, "OnRope", true, true);
    racer->SetDoubleJumpState(true);
    racer->ResetAnimOffset();
    activeRope = segment;
    exitForce = rope->exitForce;
    exitDirection = rope->exitDirection;
    disabledXVelocity = rope->disabledXVelocity;
}

void RopeControl::ExitRope() {
    StopAllRoutines();
    Controller* racer = GetComponent<Controller>();
    if (!racer) return;
    RideContract::JumpExit(*racer, "OnRope", exitDirection, exitForce, disabledXVelocity);
    racer->UpdatePlayerPosition();
}
