#include "game/racers/rides/AirBootsControl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "game/props/AirBootsPlatform.h"
#include "game/racers/Controller.h"
#include "game/racers/rides/RideContract.h"

REGISTER_COMPONENT(AirBootsControl);

using engine::ForceMode;
using engine::Vector3;

void AirBootsControl::Awake() { controller = GetComponent<Controller>(); }

void AirBootsControl::StartAirBoots(AirBootsPlatform* pad) {
    if (!controller) controller = GetComponent<Controller>();
    Controller* racer = controller.Get();
    if (!RideContract::CanTake(racer, pad)) return;
    racer->SetLastPlatform(pad);
    racer->UpdateState(PlayerState::OnAirBoots);
    airForce = pad->airForce;
    forceAcceleration = pad->forceAcceleration;
    maxAirForce = pad->maxAirForce;
    // The pad's box is one unit high scaled by its transform: hover 1.2 above its top.
    hoverHeight = pad->transform().position().y + pad->transform().localScale().y * 0.5f + 1.2f;
    exitForce_ = pad->GetExitDirection();
    exitDirection_ = exitForce_.x > 0 ? Vector3::right() : Vector3::left();
    platform = pad;
    moveForceState_ = pad->disabledXVelocity;
    // The racer keeps the momentum it flew in with: no velocity, area force or depth change here.
    racer->SetAnimBool("OnAirBoots", true);
    Hover();
    TurnAround();
}

void AirBootsControl::JumpOnAirBoots() {
    StopControl();
    Controller* racer = controller.Get();
    if (!racer) return;
    racer->SetAnimBool("OnGround", false);
    RideContract::JumpExit(*racer, "OnAirBoots", exitDirection_, exitForce_, moveForceState_);
}

void AirBootsControl::StopControl() {
    StopRoutine(hoverRoutine);
    StopRoutine(turnRoutine);
    hoverRoutine = turnRoutine = {};
}

void AirBootsControl::Hover() {
    StopRoutine(hoverRoutine);
    hoverRoutine = StartRoutine(AirBootsHoverRoutine());
}

void AirBootsControl::TurnAround() {
    StopRoutine(turnRoutine);
    turnRoutine = StartRoutine(AirBootsTurnRoutine());
}

engine::Routine AirBootsControl::AirBootsHoverRoutine() {
    upForce = airForce;
    upForceVector = Vector3::up() * airForce;
    currentDownPull = downPull;
    auto y = [this] {
        Controller* c = controller.Get();
        return c ? c->transform().position().y : 0.0f;
    };
    auto vy = [this] {
        Controller* c = controller.Get();
        return c && c->GetRigidbody() ? c->GetRigidbody()->velocity().y : 0.0f;
    };
    // Rise: pulled down, pushed up by a growing force, drawn over the pad.
    while (y() <= hoverHeight) {
        Controller* c = controller.Get();
        if (!c) co_return;
        c->AddForce(Vector3::down() * currentDownPull, ForceMode::Acceleration);
        c->AddForce(upForceVector, ForceMode::Acceleration);
        CenterOverPlatform();
        upForce = std::clamp(upForce + forceAcceleration * engine::Time::deltaTime, 0.0f, maxAirForce);
        upForceVector = Vector3::up() * upForce;
        co_await engine::EndOfFrame{};
    }
    upForce = airForce;
    // Hover: above the height pulled down (hard while still rising), at or below it pushed up by a
    // force that decays while the racer is not falling.
    while (true) {
        Controller* c = controller.Get();
        if (!c || c->GetState() != PlayerState::OnAirBoots) co_return;
        if (y() > hoverHeight) {
            currentDownPull = vy() > 0 ? downPull * 3 : downPull;
            c->AddForce(Vector3::down() * currentDownPull, ForceMode::Acceleration);
        } else {
            c->AddForce(upForceVector, ForceMode::Acceleration);
            upForce = std::clamp(upForce + forceAcceleration * engine::Time::deltaTime, 0.0f, maxAirForce);
            if (!(vy() < 0)) upForce *= 0.8f;
            upForceVector = Vector3::up() * upForce;
        }
        co_await engine::EndOfFrame{};
    }
}

void AirBootsControl::CenterOverPlatform() {
    Controller* c = controller.Get();
    AirBootsPlatform* pad = platform.Get();
    if (!c || !pad) return;
    const float dx = pad->transform().position().x - c->transform().position().x;
    if (std::fabs(dx) < 0.5f) {
        c->ResetXVelocity();
        return;
    }
    // The x velocity is multiplied by the pad's side, not pointed at it: right of the pad it flips
    // each pass. Kept as designed; the rise is short.
    c->SetVelocityDirection(dx > 0 ? 1.0f : -1.0f);
}

engine::Routine AirBootsControl::AirBootsTurnRoutine() {
    Controller* c = controller.Get();
    if (!c) co_return;
    const Vector3 turnStartDirection = c->GetMoveDirection();
    if ((turnStartDirection - exitDirection_).sqrMagnitude() < 1e-10f) co_return;
    float turnTimeLeft = 1;
    const float turnSpeed = 180;
    float turnAngle = 0;
    do {
        // Right turns through depth -z to left, left through +z to right.
        const float r = turnAngle * engine::Mathf::Deg2Rad;
        const Vector3 d = turnStartDirection;
        const Vector3 facing{d.x * std::cos(r) + d.z * std::sin(r), d.y, -d.x * std::sin(r) + d.z * std::cos(r)};
        turnAngle += turnSpeed * engine::Time::deltaTime;
        if (Controller* cc = controller.Get()) cc->UpdateRotation(facing);
        turnTimeLeft -= engine::Time::deltaTime;
        co_await engine::EndOfFrame{};
    } while (turnTimeLeft > 0);
    if (Controller* cc = controller.Get()) cc->UpdateRotation(exitDirection_);
}
