#include "game/racers/rides/RopeControl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "game/props/Rope.h"
#include "game/racers/Controller.h"
#include "game/racers/rides/RideContract.h"

REGISTER_COMPONENT(RopeControl);

using engine::Vector3;

void RopeControl::Awake() { controller = GetComponent<Controller>(); }

void RopeControl::StartRope(Rope* segment) {
    Controller* racer = controller.Get();
    // Contact routing may find no segment on a rope that is not built; that touch is no grab.
    if (!racer || !segment) return;
    Rope* rope = segment->ParentRope();
    if (!RideContract::CanTake(racer, rope)) return;
    activeRope = segment;
    segment->AddForce(racer->GetMoveDirection());
    ropeMultiplier = segment->GetRopeSpeedMultiplier();
    exitDirection = segment->GetExitDirection();
    exitForce = segment->GetExitForce();
    disabledXVelocity = segment->disabledXVelocity;
    RideContract::Enter(*racer, rope, PlayerState::OnRope, "OnRope", true, true);
    // The double jump counts as spent while on the rope and after it, until the racer lands.
    racer->SetDoubleJumpState(true);
    const Vector3 p = racer->transform().position();
    racer->PlaceAt({segment->transform().position().x + kSnapOffsetX, p.y, 0});
    racer->ResetAnimOffset();
    ClimbRope();
}

void RopeControl::ClimbRope() {
    StopRoutine(climb);
    climb = StartRoutine(RopeClimbRoutine());
}

engine::Routine RopeControl::RopeClimbRoutine() {
    Controller* racer = controller.Get();
    if (!racer) co_return;
    climbing = true;
    // The climb starts at a fifth of its speed and eases toward moveSpeed x ropeMultiplier.
    float m = ropeMultiplier * 0.2f;
    float speed = racer->GetMoveSpeed() * m;
    const float side = racer->GetMoveDirection().x > 0 ? -1.0f : 1.0f;
    for (;;) {
        Rope* segment = activeRope.Get();
        racer = controller.Get();
        // A rope that is gone ends the climb; the racer hangs where it is until a tap.
        if (!segment || !racer) break;
        const float dt = engine::Time::deltaTime;
        const Vector3 s = segment->transform().position();
        const Vector3 target = Vector3(s.x, 0, s.z) + ropeOffset * side;
        const Vector3 p = racer->transform().position();
        racer->PlaceAt({engine::Mathf::Lerp(p.x, target.x, dt * 20), p.y + speed * dt, target.z});
        m = engine::Mathf::Lerp(m, ropeMultiplier, 2 * dt);
        speed = racer->GetMoveSpeed() * m;
        activeRope = segment->GetClosestRope(racer);
        co_await engine::EndOfFrame{};
    }
    climbing = false;
}

void RopeControl::ExitRope() {
    StopControl();
    Controller* racer = controller.Get();
    if (!racer) return;
    RideContract::JumpExit(*racer, "OnRope", exitDirection, exitForce, disabledXVelocity);
    // A hang offset in depth moved the body off the race plane; racers run at depth 0.
    const Vector3 p = racer->transform().position();
    if (p.z != 0) racer->PlaceAt({p.x, p.y, 0});
    racer->UpdatePlayerPosition();
}

void RopeControl::StopControl() {
    StopRoutine(climb);
    climb = {};
    climbing = false;
}

void RopeControl::UpdateActiveRope(Rope* rope) { activeRope = rope; }
