#include "game/racers/rides/LadderControl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "game/props/LadderPlatform.h"
#include "game/racers/rides/RideContract.h"
#include "game/racers/Controller.h"

REGISTER_COMPONENT(LadderControl);

void LadderControl::StartLadder(LadderPlatform* ladder) {
    Controller* racer = GetComponent<Controller>();
    if (!RideContract::CanTake(racer, ladder)) return;
    directionBefore = racer->GetMoveDirection();
    RideContract::Enter(*racer, ladder, PlayerState::OnLadder, "OnLadder", true, true);
    racer->SetMoveDirection({0, 1, 0});
}

void LadderControl::ExitLadder() {
    Controller* racer = GetComponent<Controller>();
    if (!racer || racer->GetState() != PlayerState::OnLadder) return;
    racer->SetAnimBool("OnLadder", false);
    racer->SetMoveDirection(directionBefore);
    racer->UpdateState(PlayerState::OnAir);
}
