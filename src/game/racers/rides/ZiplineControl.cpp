#include "game/racers/rides/ZiplineControl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "game/racers/rides/RideContract.h"
#include "game/props/Zipline.h"
#include "game/racers/Controller.h"

REGISTER_COMPONENT(ZiplineControl);

void ZiplineControl::StartZipline(Zipline* zipline) {
    Controller* racer = GetComponent<Controller>();
    if (!RideContract::CanTake(racer, zipline)) return;
    RideContract::Enter(*racer, zipline, PlayerState::OnZipline, "OnZipline", false, false);
    racer->ResetAnimOffset();
}

void ZiplineControl::JumpOnZipline() {
    StopAllRoutines();
    Controller* racer = GetComponent<Controller>();
    if (!racer) return;
    racer->SetAnimBool("OnZipline", false);
    racer->UpdateState(PlayerState::OnAir);
    racer->UpdatePlayerPosition();
}
