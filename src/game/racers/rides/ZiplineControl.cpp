/*
 * Hangs the racer under a rail for a ride whose length is computed at the catch. StartZipline sets
 * the racer up and starts a timer; the timer or a tap through JumpOnZipline leads to the same
 * Release, while Update keeps the rail's handle at the racer. Nothing here moves the racer along
 * the rail: it is only given a direction and a speed factor.
 */
#include "game/racers/rides/ZiplineControl.h"
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "game/props/Zipline.h"
#include "game/racers/Controller.h"
#include "game/racers/rides/RideContract.h"

REGISTER_COMPONENT(ZiplineControl);

using engine::Vector3;

void ZiplineControl::Awake() { controller = GetComponent<Controller>(); }

void ZiplineControl::StartZipline(Zipline* rail) {
    if (!controller) controller = GetComponent<Controller>();
    Controller* racer = controller.Get();
    if (!RideContract::CanTake(racer, rail)) return;
    if (!rail->IsRideable()) return;
    const Vector3 p = racer->transform().position();
    const Vector3 c = rail->GetClosestPoint(p);
    Vector3 offset = p - c;
    // Only from below the rail and at least the hang distance away.
    if (offset.y > 0 || offset.magnitude() < kHangDistance) return;
    const float factor = rail->speedMultiplier;
    // At distance 20, move speed 8 and factor 1.25 the ride lasts 20 / 10 = 2 seconds.
    const float rideTime = GetRideTime(rail->GetFinishPosition(), c, factor);
    // Zero speed gives infinity or NaN here. This is the last refusal, placed before the racer is
    // changed at all.
    if (!(rideTime >= 0) || !std::isfinite(rideTime)) return;  // a racer that cannot move
    racer->UpdateSpeedMultiplier(factor);
    racer->UpdateState(PlayerState::OnZipline);
    const Vector3 direction = rail->GetZiplineDirection();
    racer->SetMoveDirection(direction);
    racer->UpdateRotation(direction.x > 0 ? Vector3::right() : Vector3::left());
    racer->SetAnimBool("OnZipline", true);
    racer->SetLastPlatform(rail);
    rideMultiplier = factor;
    zipline = rail;
    RideZipline(rideTime);
    // Keeps the direction from the rail to the racer but fixes the distance: an offset of (0, -2)
    // puts it 1.3 straight below. The distance check above rules out a zero offset.
    Vector3 hang = c + offset.normalized() * kHangDistance;
    hang.z = 0;
    racer->PlaceAt(hang);
    racer->ResetAnimOffset();
    rail->PlaceHandle(hang);
}

float ZiplineControl::GetRideTime(const Vector3& finish, const Vector3& from, float multiplier) const {
    Controller* racer = controller.Get();
    if (!racer) return 0;
    return Vector3::Distance(finish, from) / (racer->GetMoveSpeed() * multiplier);
}

void ZiplineControl::RideZipline(float rideTime) {
    // An older timer left running would release the new ride early.
    StopRoutine(rideRoutine);
    rideRoutine = StartRoutine(ZiplineRideRoutine(rideTime));
}

engine::Routine ZiplineControl::ZiplineRideRoutine(float rideTime) {
    co_await engine::Seconds{rideTime};
    rideRoutine = {};
    Release();
}

void ZiplineControl::JumpOnZipline() {
    StopControl();
    Release();
}

void ZiplineControl::StopControl() {
    StopRoutine(rideRoutine);
    rideRoutine = {};
}

void ZiplineControl::ApplyReleaseImpulse() {
    Controller* racer = controller.Get();
    if (!racer) return;
    racer->AddForce(Vector3::up() * kReleaseKick, engine::ForceMode::Impulse);
    // Rebuilds a flat direction from the sign of x; exactly 0 counts as left.
    racer->SetMoveDirection(Vector3::Dot(Vector3::right(), racer->GetMoveDirection()) > 0 ? Vector3::right()
                                                                                           : Vector3::left());
}

void ZiplineControl::Release() {
    Controller* racer = controller.Get();
    if (!racer) return;
    // Divided, not multiplied by the inverse, so the factor comes back exactly.
    racer->SetSpeedMultiplier(racer->GetSpeedMultiplier() / rideMultiplier);
    ApplyReleaseImpulse();
    racer->SetAnimBool("OnZipline", false);
    racer->UpdateState(PlayerState::OnAir);
    racer->UpdatePlayerPosition();
    Vector3 p = racer->transform().position();
    p.z = 0;
    racer->PlaceAt(p);
    zipline = nullptr;
}

void ZiplineControl::Update() {
    Controller* racer = controller.Get();
    Zipline* rail = zipline.Get();
    if (!racer || !rail) return;
    // The ride can end without Release, for example by another state change; the handle then stops
    // following the racer.
    if (racer->GetState() != PlayerState::OnZipline) {
        zipline = nullptr;
        return;
    }
    rail->PlaceHandle(racer->transform().position());
}
