/*
 * Runs an animated section for a racer and then hands the racer back to the race. MotionCollision
 * switches the section on and off; while motionActive holds, the animator's deltas shift the model
 * away from the body. Ending only fires the "Motion" trigger, and the handback itself happens in
 * ExitRootMotion, which places the body before play resumes. Two flags share the work:
 * motionActive gates the deltas, and sectionRunning tells ExitRootMotion whether there is still
 * anything to hand back.
 */
#include "game/racers/RootMotionManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/racers/CapsuleColliderPhysics.h"
#include "game/racers/Controller.h"
#include "game/racers/MotionAnimation.h"

REGISTER_COMPONENT(RootMotionManager);

using engine::Vector3;

namespace {
// Every layer but layer 2.
constexpr int kProbeMask = -5;
}  // namespace

void RootMotionManager::Start() { Bind(); }

void RootMotionManager::Bind() {
    // Without a Controller above this object the flag stays false, so a later call can still bind.
    if (bound) return;
    Controller* c = gameObject()->GetComponentInParent<Controller>();
    if (!c) return;
    bound = true;
    controller = c;
    capsule = c->GetComponent<engine::CapsuleCollider>();
    engine::Animator* a = GetComponent<engine::Animator>();
    if (a) {
        a->SetApplyRootMotion(true);
        engine::Handle<RootMotionManager> self(this);
        a->Machine().OnAnimatorMove = [self](Vector3 delta) {
            if (RootMotionManager* rm = self.Get()) rm->OnAnimatorMove(delta);
        };
        MotionAnimation::AttachTo(*a);
    }
    modelStartLocalPosition = transform().localPosition();
    // World offset from model to body at bind time. Handing back adds it to the model's position,
    // cancelling subtracts it from the body's.
    restOffset = c->transform().position() - transform().position();
}

void RootMotionManager::MotionCollision() {
    if (motionActive)
        EndRootMotion();
    else
        StartRootMotion();
    motionActive = !motionActive;
}

void RootMotionManager::StartRootMotion() {
    engine::Log::Info("StartRootMotion");
    Controller* c = controller.Get();
    if (!c) return;
    c->ResetVelocity();
    if (engine::Animator* a = GetComponent<engine::Animator>()) a->Machine().SetRootMotionForward(c->GetMoveDirection());
    c->SetAnimTrigger("Motion");
    c->isGamePlaying = false;
    sectionRunning = true;
    // A probe left from an earlier start is stopped first, so two never run side by side.
    if (probe) StopRoutine(probe);
    probe = StartRoutine(RootMotionEndProbe());
}

void RootMotionManager::OnAnimatorMove(const Vector3& delta) {
    if (!motionActive) return;
    transform().SetPosition(transform().position() + delta);
}

engine::Routine RootMotionManager::RootMotionEndProbe() {
    // Nothing is tested for the first 0.3 s, so a "RootMotion" collider still touched at the start
    // does not end the section through this probe.
    co_await engine::Seconds{0.3f};
    for (;;) {
        bool found = false;
        Controller* c = controller.Get();
        engine::CapsuleCollider* cap = capsule.Get();
        if (c && cap) {
            // The racer's capsule as if it stood at the model.
            Vector3 offset = transform().position() - c->transform().position();
            for (engine::Collider* hit : CapsuleColliderPhysics::OverlapCapsuleColliderAt(*cap, offset, kProbeMask)) {
                if (hit && hit->gameObject() && hit->gameObject()->CompareTag("RootMotion")) {
                    // motionActive stays set here, so the model goes on following the deltas until
                    // the section is handed back or cancelled.
                    EndRootMotion();
                    found = true;
                    break;
                }
            }
        }
        co_await engine::EndOfFrame{};
        if (found || !c) break;
    }
    probe = {};
}

void RootMotionManager::EndRootMotion() {
    engine::Log::Info("EndMotion");
    if (Controller* c = controller.Get()) c->SetAnimTrigger("Motion");
}

void RootMotionManager::ExitRootMotion() {
    engine::Log::Info("ExitRootMotion");
    // A cancelled section (the racer was reset) hands nothing back: a finished or eliminated racer
    // stays out of the race.
    if (!sectionRunning) {
        motionActive = false;
        return;
    }
    PlaceAtAnimatedModel();
    ResumeAfterMotion();
}

void RootMotionManager::PlaceAtAnimatedModel() {
    Controller* c = controller.Get();
    if (!c) return;
    Vector3 racer = c->transform().position();
    // With restOffset (0, 1, 0), a model at (12, 3, 0.5) and a body at z 0, the target is (12, 4,
    // 0.5) and then (12, 4, 0).
    Vector3 target = transform().position() + restOffset;
    target.z = racer.z;  // the body stays in the race plane
    // Moving the body carries the model along; put it back where the animation left it.
    Vector3 modelBefore = transform().position();
    c->PlaceAt(target);
    transform().SetPosition(modelBefore);
}

void RootMotionManager::ResumeAfterMotion() {
    motionActive = false;
    sectionRunning = false;
    if (probe) {
        StopRoutine(probe);
        probe = {};
    }
    if (Controller* c = controller.Get()) {
        c->isGamePlaying = true;
        c->SetAfterMotionSpeed(1);
    }
}

void RootMotionManager::CancelSection() {
    if (!sectionRunning && !motionActive) return;
    // Cleared before the animator is touched below, so an ExitRootMotion that follows takes its
    // early return.
    sectionRunning = false;
    motionActive = false;
    if (probe) {
        StopRoutine(probe);
        probe = {};
    }
    // The model goes back onto the body.
    if (Controller* c = controller.Get()) {
        Vector3 rest = c->transform().position() - restOffset;
        transform().SetPosition({rest.x, rest.y, transform().position().z});
    }
    engine::Animator* a = GetComponent<engine::Animator>();
    if (a && a->Machine().IsInState(MotionAnimation::kMotionState)) a->Play("Idle", 0, 0);
}
