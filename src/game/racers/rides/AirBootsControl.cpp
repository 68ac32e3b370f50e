#include "game/racers/rides/AirBootsControl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "game/props/AirBootsPlatform.h"
#include "game/racers/rides/RideContract.h"
#include "game/racers/Controller.h"

REGISTER_COMPONENT(AirBootsControl);

void AirBootsControl::StartAirBoots(AirBootsPlatform* platform) {
    Controller* racer = GetComponent<Controller>();
    if (!RideContract::CanTake(racer, platform)) return;
    RideContract::Enter(*racer, platform, PlayerState::OnAirBoots, "OnAirBoots", false, false);
    exitDirection = platform->exitDirection;
    disabledXVelocity = platform->disabledXVelocity;
}

void AirBootsControl::JumpOnAirBoots() {
    StopAllRoutines();
    Controller* racer = GetComponent<Controller>();
    if (!racer) return;
    racer->SetAnimBool("OnGround", false);
    engine::Vector3 side = exitDirection.x >= 0 ? engine::Vector3::right() : engine::Vector3::left();
    RideContract::JumpExit(*racer, "OnAirBoots", side, exitDirection, disabledXVelocity);
}
