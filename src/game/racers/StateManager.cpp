/*
 * Decides whether a racer is on the ground, on a wall or in the air, and starts and stops slides.
 * UpdatePlayerState probes downwards for a slide, then for ground, then along the run direction
 * for a wall, and falls back to air; the first match among ground, wall and air wins. The results
 * go to the Controller as a state and animator flags, and the "isSliding" flag doubles as the
 * memory of a running slide between calls.
 */
#include "game/racers/StateManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "game/props/FlipPlatform.h"
#include "game/props/ForceArea.h"
#include "game/props/Ramp.h"
#include "game/props/SlidePlatform.h"
#include "game/racers/Controller.h"

REGISTER_COMPONENT(StateManager);

using engine::Vector3;

namespace {
// Finds a component on the object that was hit. Null means no collider, no object or no such
// component, so callers can use the result as a type test.
template <class T>
T* OnHit(const engine::RaycastHit& hit) {
    engine::Collider* c = hit.collider;
    return c && c->gameObject() ? c->gameObject()->GetComponent<T>() : nullptr;
}
}  // namespace

void StateManager::Awake() {
    controller = GetComponent<Controller>();
    capsule = GetComponent<engine::CapsuleCollider>();
}

float StateManager::Height() const {
    engine::CapsuleCollider* c = capsule.Get();
    // Without a capsule the probes work with a height of 2.
    return c ? c->height : 2.0f;
}

float StateManager::VerticalSpeed() const {
    Controller* c = controller.Get();
    engine::Rigidbody* rb = c ? c->GetRigidbody() : nullptr;
    // With no rigidbody the speed reads as 0, which passes the "not rising" test of the ground
    // probes.
    return rb ? rb->velocity().y : 0.0f;
}

bool StateManager::Ray(const Vector3& from, float length, engine::RaycastHit& hit) const {
    return engine::Physics::Raycast(from, Vector3::down(), &hit, length, groundLayerMask);
}

bool StateManager::CheckGround() {
    engine::RaycastHit hit;
    // A racer rising at 0.1 or faster is not grounded even when the ray would hit, so a jump
    // counts as airborne at once. At height 2 the ray is 1.1 long.
    return VerticalSpeed() < 0.1f && Ray(transform().position(), Height() * 0.5f + 0.1f, hit);
}

void StateManager::UpdatePlayerState() {
    Controller* c = controller.Get();
    if (!c) return;
    switch (c->GetState()) {
        case PlayerState::OnZipline:
        case PlayerState::OnPole:
        case PlayerState::OnLadder:
        case PlayerState::OnRope:
        case PlayerState::OnSwing:
        case PlayerState::OnAirBoots:
            return;  // rides own the state
        default:
            break;
    }
    const Vector3 p = transform().position();
    const float h = Height();
    const float sx = transform().localScale().x;
    const float vy = VerticalSpeed();
    // Reach of the ground ray, 1.1 at height 2. The slide probe adds 0.5 to it (1.6) and so finds
    // a slide a little before the ground probe does.
    const float g = h * 0.5f + 0.1f;
    const float w = sx * 0.5f + 0.1f;
    const float now = engine::Time::time;
    engine::RaycastHit hit;

    // Slide probe: the slide turns the racer every frame it is found, even before the slide starts.
    if (Ray(p, g + 0.5f, hit))
        if (SlidePlatform* slide = OnHit<SlidePlatform>(hit)) {
            c->SetMoveDirection(slide->GetExitDirection());
            if (!c->GetAnimBool("isSliding")) StartSlide(hit, p);
        }

    // Ground probe.
    if (vy < 0.1f && Ray(p, g, hit)) {
        // Read before UpdateState overwrites it: landing from a wall turns the racer round, unless
        // an area force applies and the wall direction state is false.
        PlayerState s = c->GetState();
        if ((s == PlayerState::ClimbingDown || s == PlayerState::ClimbingUp) &&
            (!c->IsAreaForceApplyed() || c->GetWallDirectionState()))
            c->ReverseMoveDirection();
        c->SetAnimBool("isFlipPlatform", OnHit<FlipPlatform>(hit) != nullptr);
        c->UpdateState(PlayerState::OnGround);
        c->SetAnimBool("OnGround", true);
        c->SetAnimBool("OnWall", false);
        c->SetDoubleJumpState(false);
        c->ResetLastPlatform();
        // An area force lasts on the ground only while the racer stands on a ForceArea.
        if (!OnHit<ForceArea>(hit)) c->ResetAreaForce();
        if (!OnHit<SlidePlatform>(hit) && c->GetAnimBool("isSliding")) StopSlide();
        return;
    }

    // Wall probe: a vertical segment 0.8 h tall pushed along the run direction.
    Vector3 dir = c->GetMoveDirection();
    // A zero run direction gives the cast nowhere to go, so the wall probe is skipped.
    if (dir.sqrMagnitude() > 1e-10f &&
        engine::Physics::BoxCast(p, {0, h * 0.4f, 0}, dir, &hit, transform().rotation(), w, groundLayerMask)) {
        // Ramps and slides are not walls; the state stays as it was for this call.
        if (OnHit<Ramp>(hit) || OnHit<SlidePlatform>(hit)) return;
        c->CheckFirstTouch();
        c->ResetLastPlatform();
        if (now - c->GetLastJumpTime() < 0.2f && c->IsAreaForceApplyed() && c->GetWallDirectionState())
            c->ResetAreaForce();
        if (c->GetAnimBool("isSliding")) StopSlide();
        c->SetDoubleJumpState(true);
        if (vy > 0) {
            c->UpdateState(PlayerState::ClimbingUp);
            c->SetAnimBool("OnGround", false);
            c->SetAnimBool("OnWall", false);
            return;
        }
        if (vy < 0) {
            // Only on entry to ClimbingDown, so the climb time is not renewed on every call along
            // the same wall.
            if (c->GetState() != PlayerState::ClimbingDown) c->UpdateClimbTime();
            c->UpdateState(PlayerState::ClimbingDown);
            c->SetAnimBool("OnGround", false);
            // The wall pose waits for a real descent: at -0.2 the flag is false, at -0.5 it is
            // true.
            c->SetAnimBool("OnWall", vy < -0.35f);
            return;
        }
    }

    // Air.
    if (c->GetState() != PlayerState::OnAir) {
        // This block runs once on entering the air, so "isJumped" keeps telling a jump (within 0.2
        // s) from a fall until the next entry.
        c->UpdateState(PlayerState::OnAir);
        c->SetAnimBool("OnGround", false);
        c->SetAnimBool("OnWall", false);
        c->SetAnimBool("isFlipPlatform", false);
        bool jumped = now - c->GetLastJumpTime() < 0.2f;
        c->SetAnimBool("isJumped", jumped);
        if (jumped && c->GetAnimBool("isSliding")) StopSlide();
    }

    // A racer that runs off a slide keeps sliding while a slide is still below it.
    if (c->GetState() == PlayerState::OnAir && c->GetAnimBool("isSliding")) {
        // The look-down is long, 6.1 at height 2, so small gaps above a slide do not end it.
        if (!(Ray(p, g + 5.0f, hit) && OnHit<SlidePlatform>(hit))) StopSlide();
    }
}

void StateManager::StartSlide(const engine::RaycastHit& hit, const Vector3& p) {
    Controller* c = controller.Get();
    if (!c) return;
    // For 0.2 s after a jump no slide starts, otherwise the slide probe could catch a racer that
    // is just leaving it.
    if (engine::Time::time - c->GetLastJumpTime() < 0.2f) return;
    SlidePlatform* slide = OnHit<SlidePlatform>(hit);
    if (!slide) return;
    float power = slide->GetSlidePower(p);
    c->SetAnimBool("isSliding", true);
    c->PlayAnim("Slide Start", 0, 0);
    c->UpdateSpeedMultiplier(power);
}

// Undoes StartSlide: clears the flag and sets the speed multiplier back to 1.
void StateManager::StopSlide() {
    Controller* c = controller.Get();
    if (!c) return;
    c->SetAnimBool("isSliding", false);
    c->SetSpeedMultiplier(1);
}
