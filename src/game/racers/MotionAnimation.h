#pragma once
// The behaviour on the model's motion state: when the state is left, the section's racer is handed
// back to the race.
#include <string>

namespace engine {
class Animator;
}

class MotionAnimation {
public:
    static constexpr const char* kMotionState = "Motion";
    // Adds the state-exit call to the animator's motion state.
    static bool AttachTo(engine::Animator& animator);
    static void OnStateExit(engine::Animator& animator);
};
