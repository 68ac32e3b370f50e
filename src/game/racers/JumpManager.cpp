/*
 * Caches the racer's controller and ride components in Awake, then lets Jump refuse the press,
 * leave a ride or launch. Jump reads the state once and picks its branch from that copy, so calls
 * that change the state on the way do not alter the choice. Vertical speed is cleared before the
 * impulse, which keeps jump height independent of how fast the racer was falling. NomalJump and
 * SwingJump add the impulse, stamp the jump time and start the animation.
 */
#include "game/racers/JumpManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "game/racers/rides/AirBootsControl.h"
#include "game/racers/rides/LadderControl.h"
#include "game/racers/rides/PoleControl.h"
#include "game/racers/rides/RopeControl.h"
#include "game/racers/rides/SwingControl.h"
#include "game/racers/rides/ZiplineControl.h"
#include "game/racers/Controller.h"

REGISTER_COMPONENT(JumpManager);

void JumpManager::Awake() {
    controller = GetComponent<Controller>();
    swingControl = GetComponent<SwingControl>();
    ropeControl = GetComponent<RopeControl>();
    poleControl = GetComponent<PoleControl>();
    ladderControl = GetComponent<LadderControl>();
    ziplineControl = GetComponent<ZiplineControl>();
    airBootsControl = GetComponent<AirBootsControl>();
}

bool JumpManager::Jump() {
    Controller* c = controller.Get();
    if (!c || !c->isGamePlaying) return false;
    PlayerState s = c->GetState();
    // Tested before the refusals below, so a ladder can be left even under an area force; no
    // impulse is added.
    if (s == PlayerState::OnLadder) {
        if (LadderControl* l = ladderControl.Get()) l->ExitLadder();
        return true;
    }
    if (c->IsAreaForceApplyed() && (s == PlayerState::OnAir || !c->IsJumped())) return false;
    if (s == PlayerState::OnAir && !c->GetDoubleJump()) return false;
    if (s == PlayerState::OnAir && c->GetDoubleJump() && c->IsDoubleJumped()) return false;
    // Turns the racer round before the launch, so it jumps away from the wall.
    if (s == PlayerState::ClimbingDown || s == PlayerState::ClimbingUp) c->ReverseMoveDirection();
    float power = c->GetJumpPower();
    if (s == PlayerState::OnAir) {
        // Set before NomalJump, which reads the flag to choose its animation. A power of 15 with a
        // factor of 0.8 gives 12.
        c->SetDoubleJumpState(true);
        power *= c->GetDoubleJumpPower();
    }
    c->ResetYVelocity();
    c->CheckStopped();
    switch (s) {
        case PlayerState::OnSwing:
            if (SwingControl* sw = swingControl.Get()) {
                sw->ExitSwing();
                SwingJump(sw->GetExitForce());
            }
            break;
        case PlayerState::OnRope:
            if (RopeControl* r = ropeControl.Get()) r->ExitRope();
            break;
        case PlayerState::OnPole:
            if (PoleControl* p = poleControl.Get()) p->JumpOnPole();
            break;
        case PlayerState::OnAirBoots:
            if (AirBootsControl* a = airBootsControl.Get()) a->JumpOnAirBoots();
            break;
        default:
            if (s == PlayerState::OnZipline)
                if (ZiplineControl* z = ziplineControl.Get()) z->JumpOnZipline();
            NomalJump(power);
            break;
    }
    return true;
}

void JumpManager::NomalJump(float power) {
    Controller* c = controller.Get();
    if (!c) return;
    c->AddForce({0, power, 0}, engine::ForceMode::Impulse);
    c->UpdateLastJumpTime();
    if (c->GetState() != PlayerState::OnGround && !c->IsDoubleJumped()) {
        c->PlayAnim("Jump Start", 0, 0.5f);
        c->SetAnimBool("OnWall", false);
    } else {
        c->PlayAnim("Jump Start", 0, 0);
    }
}

void JumpManager::SwingJump(const engine::Vector3& force) {
    Controller* c = controller.Get();
    if (!c) return;
    // Clears every axis, so the force alone sets the launch; NomalJump leaves sideways speed as it
    // is.
    c->ResetVelocity();
    c->AddForce(force, engine::ForceMode::Impulse);
    c->UpdateLastJumpTime();
    c->PlayAnim("Jump Start", 0, 0);
}

void JumpManager::RopeJump(const engine::Vector3& force) { SwingJump(force); }
