#include "game/racers/rides/SwingControl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "game/racers/rides/RideContract.h"
#include "game/props/Swing.h"
#include "game/racers/Controller.h"

REGISTER_COMPONENT(SwingControl);

Controller* SwingControl::Racer() const { return GetComponent<Controller>(); }

void SwingControl::StartSwing(Swing* prop) {
    Controller* racer = Racer();
    if (!RideContract::CanTake(racer, prop)) return;
    RideContract::Enter(*racer, prop, PlayerState::OnSwing, "OnSwing", true, true);
    racer->SetDoubleJumpState(false);
    swing = prop;
    exitForce = prop->exitForce;
    exitGravity = prop->exitGravity;
    stopFlag = false;
}

void SwingControl::ExitSwing() {
    Controller* racer = Racer();
    StopAllRoutines();
    if (!racer) return;
    engine::Vector3 p = racer->transform().position();
    racer->transform().SetPosition({p.x, p.y, 0});
    racer->transform().SetRotation(engine::Quaternion::identity());
    racer->SetAnimBool("OnSwing", false);
    racer->UpdateState(PlayerState::OnAir);
    racer->DisableMoveForce(exitGravity);
}

void SwingControl::StopControl() {
    StopAllRoutines();
    stopFlag = true;
    if (Controller* racer = Racer()) racer->transform().SetEulerAngles({0, 0, 0});
}
