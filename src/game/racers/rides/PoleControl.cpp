/*
 * Carries a racer down a pole until it touches ground or jumps off. StartPole copies the pole's
 * settings, puts the racer in the pole state and starts a routine that pushes it down once per
 * frame. The ride ends in that routine, on the ground, or in JumpOnPole, in the air; both restore
 * the exit direction and zero the depth.
 */
#include "game/racers/rides/PoleControl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "game/props/PolePlatform.h"
#include "game/racers/Controller.h"
#include "game/racers/StateManager.h"
#include "game/racers/rides/RideContract.h"

REGISTER_COMPONENT(PoleControl);

void PoleControl::Awake() {
    controller = GetComponent<Controller>();
    stateManager = GetComponent<StateManager>();
}

Controller* PoleControl::Racer() {
    if (!controller) controller = GetComponent<Controller>();
    return controller.Get();
}

void PoleControl::SetDepthZero() {
    Controller* racer = Racer();
    if (!racer) return;
    engine::Vector3 p = racer->transform().position();
    racer->PlaceAt({p.x, p.y, 0});
}

void PoleControl::StartPole(PolePlatform* pole) {
    Controller* racer = Racer();
    if (!RideContract::CanTake(racer, pole)) return;
    // Copied because the slide and both endings use these values later without going back to the
    // pole.
    exitDirection = pole->GetExitDirection();
    exitForce = pole->exitForce;
    downGravity = pole->downGravity;
    disabledXVelocity = pole->disabledXVelocity;
    racer->SetAnimInt("PoleType", static_cast<int>(pole->poleType));
    racer->SetAnimBool("OnPole", true);
    racer->UpdateState(PlayerState::OnPole);
    racer->ResetVelocity();
    racer->SetMoveDirection({0, -1, 0});
    racer->SetLastPlatform(pole);
    racer->ResetAreaForce();
    SnapToPlatform(pole);
    SlideDown();
}

// Only x is aligned with the pole; height and depth stay until the ride ends.
void PoleControl::SnapToPlatform(PolePlatform* pole) {
    Controller* racer = Racer();
    if (!racer || !pole) return;
    engine::Vector3 p = racer->transform().position();
    racer->PlaceAt({pole->transform().position().x, p.y, p.z});
}

void PoleControl::SlideDown() {
    // One slide per racer: a new grab replaces a slide still running.
    StopRoutine(slideRoutine);
    slideRoutine = StartRoutine(PoleSlideRoutine());
}

// Ground is tested before the first push, so a racer already standing skips the loop. Without a
// StateManager the test is false and the slide runs until it is stopped.
engine::Routine PoleControl::PoleSlideRoutine() {
    if (!stateManager) stateManager = GetComponent<StateManager>();
    auto checkGround = [this] {
        StateManager* s = stateManager.Get();
        return s && s->CheckGround();
    };
    bool grounded = checkGround();
    while (!grounded) {
        Controller* racer = Racer();
        // Straight to the body in the plain force mode: not tied to the racing flag.
        if (engine::Rigidbody* rb = racer ? racer->GetRigidbody() : nullptr)
            rb->AddForce(engine::Vector3{0, -1, 0} * downGravity, engine::ForceMode::Force);
        grounded = checkGround();
        co_await engine::EndOfFrame{};
    }
    Controller* racer = Racer();
    if (!racer) co_return;
    racer->SetAnimBool("OnPole", false);
    racer->ResetVelocity();
    racer->SetMoveDirection(exitDirection);
    racer->UpdateState(PlayerState::OnGround);
    SetDepthZero();
}

void PoleControl::StopControl() {
    StopRoutine(slideRoutine);
    slideRoutine = {};
}

void PoleControl::JumpOnPole() {
    // Stopped first, or the slide could later find ground, reset the velocity and overwrite the
    // air state.
    StopControl();
    Controller* racer = Racer();
    if (!racer) return;
    racer->SetAnimBool("isJumped", true);
    racer->SetAnimBool("OnPole", false);
    racer->ResetVelocity();
    racer->SetMoveDirection(exitDirection);
    racer->UpdateState(PlayerState::OnAir);
    SetDepthZero();
    // Applied after ResetVelocity, so the slide's speed doesn't add to the throw.
    racer->AddForce(exitForce, engine::ForceMode::Impulse);
    if (disabledXVelocity) racer->DisableMoveForce();
}
