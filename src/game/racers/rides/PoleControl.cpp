#include "game/racers/rides/PoleControl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "game/props/PolePlatform.h"
#include "game/racers/rides/RideContract.h"
#include "game/racers/Controller.h"

REGISTER_COMPONENT(PoleControl);

void PoleControl::StartPole(PolePlatform* pole) {
    Controller* racer = GetComponent<Controller>();
    if (!RideContract::CanTake(racer, pole)) return;
    RideContract::Enter(*racer, pole, PlayerState::OnPole, "OnPole", true, true);
    exitForce = pole->exitForce;
    exitDirection = pole->exitDirection;
    disabledXVelocity = pole->disabledXVelocity;
}

void PoleControl::JumpOnPole() {
    StopAllRoutines();
    Controller* racer = GetComponent<Controller>();
    if (!racer) return;
    RideContract::JumpExit(*racer, "OnPole", exitDirection, exitForce, disabledXVelocity);
    engine::Vector3 p = racer->transform().position();
    racer->transform().SetPosition({p.x, p.y, 0});
}
