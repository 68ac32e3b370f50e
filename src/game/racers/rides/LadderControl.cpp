#include "game/racers/rides/LadderControl.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/props/LadderPlatform.h"
#include "game/racers/Controller.h"
#include "game/racers/rides/RideContract.h"

REGISTER_COMPONENT(LadderControl);

using engine::Vector3;

void LadderControl::Awake() { controller = GetComponent<Controller>(); }

Controller* LadderControl::Racer() {
    if (!controller) controller = GetComponent<Controller>();
    return controller.Get();
}

void LadderControl::StartLadder(LadderPlatform* ladder) {
    Controller* racer = Racer();
    if (!RideContract::CanTake(racer, ladder)) return;
    // A ladder without a rail or with a zero factor would hold the racer still for good (and the
    // exit would divide by zero): it takes no one.
    if (const char* fault = ladder->Fault()) {
        if (ladder->ReportFaultOnce())
            engine::Log::Warning("Ladder '" + engine::Excerpt(ladder->gameObject()->name) + "' " + fault +
                                 "; it takes no racer");
        return;
    }
    const Vector3 p = racer->transform().position();
    const Vector3 c = ladder->GetClosestPoint(p);
    const Vector3 offset = p - c;
    if (offset.y > 0) return;
    const float distance = offset.magnitude();
    if (distance < railDistance) return;

    climbMultiplier = ladder->ladderMultiplier;
    racer->ResetVelocity();
    racer->UpdateSpeedMultiplier(climbMultiplier);
    racer->UpdateState(PlayerState::OnLadder);
    const Vector3 direction = ladder->GetLadderDirection();
    racer->SetMoveDirection(direction);
    // Looking straight up has no heading: on an upright ladder the model keeps the one it had.
    if (direction.x * direction.x + direction.z * direction.z > 1e-8f) racer->UpdateRotation();
    racer->SetAnimBool("OnLadder", true);
    racer->SetLastPlatform(ladder);
    racer->ResetAreaForce();
    const Vector3 held = c + offset / distance * railDistance;
    racer->PlaceAt({held.x, held.y, 0});
}

void LadderControl::ExitLadder() {
    Controller* racer = Racer();
    if (!racer || racer->GetState() != PlayerState::OnLadder) return;
    racer->UpdateState(PlayerState::OnAir);
    racer->SetAnimBool("OnLadder", false);
    // Divided rather than multiplied by the inverse, so the factor comes back exactly; an area
    // force still on is ended (and logged) first, as every factor change does.
    if (racer->IsAreaForceApplyed()) racer->UpdateSpeedMultiplier(1);
    racer->SetSpeedMultiplier(racer->GetSpeedMultiplier() / climbMultiplier);
}
