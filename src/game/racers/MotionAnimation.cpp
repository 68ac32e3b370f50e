/*
 * Hooks the exit of the animator's motion state and passes it to the RootMotionManager on the same
 * object.
 */
#include "game/racers/MotionAnimation.h"

#include "engine/anim/Animator.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/racers/RootMotionManager.h"

bool MotionAnimation::AttachTo(engine::Animator& animator) {
    // The callback holds a handle and checks it before use.
    engine::Handle<engine::Animator> self(&animator);
    return animator.Machine().AddStateExitCallback(kMotionState, [self] {
        if (engine::Animator* a = self.Get()) OnStateExit(*a);
    });
}

void MotionAnimation::OnStateExit(engine::Animator& animator) {
    if (RootMotionManager* rm = animator.gameObject()->GetComponent<RootMotionManager>()) rm->ExitRootMotion();
}
