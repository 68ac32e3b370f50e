#pragma once
// One model's running animator: parameter values, the current state and its time, on a shared controller.
// Update(dt): at most one transition (Any transitions first, then the current state's, each in file order;
// every condition must hold, and the triggers it tested are consumed), then the state's time advances and the
// root-motion delta of that advance is reported.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/PoseKind.h"
#include "engine/core/Math.h"

namespace engine {

struct AnimatorPose {
    PoseKind kind = PoseKind::Idle;
    float phase = 0.0f;  // 0..1 through the current pass (held at 1 once a one-shot state is over)
    int variant = 0;     // rounded value of the state's variant parameter, 0 without one
    // While a transition cross-fades, the pose being left and how much of it still shows.
    PoseKind previousKind = PoseKind::Idle;
    float previousPhase = 0.0f;
    float previousWeight = 0.0f;
};

class AnimatorStateMachine {
public:
    // A null controller gives an inert machine that answers with defaults.
    explicit AnimatorStateMachine(std::shared_ptr<const AnimatorController> controller);

    const std::shared_ptr<const AnimatorController>& Controller() const { return controller; }

    // Unknown names and kind mismatches are ignored with one warning per name.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;  // also reads whether a trigger is pending
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;

    // Jumps straight into a state. Replaying the current state only moves its time (holding a pose by
    // replaying it every frame must not look like leaving it); any other state runs the exit callbacks.
    // False for an unknown state or a layer other than 0.
    bool Play(std::string_view stateName, int layer = 0, float normalizedTime = 0.0f);

    void Update(float dt);

    const std::string& CurrentState() const;
    bool IsInState(std::string_view name) const;
    // Total normalised time in the current state: a looping state counts past 1.
    float NormalizedTime() const { return static_cast<float>(time); }
    AnimatorPose Pose() const;

    bool AddStateExitCallback(std::string_view stateName, std::function<void()> callback);
    bool AddStateEnterCallback(std::string_view stateName, std::function<void()> callback);

    bool applyRootMotion = false;
    // Heading for the curve's forward axis; only its horizontal part counts, and a zero heading is ignored.
    void SetRootMotionForward(const Vector3& direction);
    Vector3 RootMotionForward() const { return forward; }
    // World displacement of the last Update; zero outside a root-motion state or with applyRootMotion off.
    Vector3 RootMotionDelta() const { return lastDelta; }
    // When set, called after every Update with RootMotionDelta(): the hook owns the root motion, and the
    // caller must not apply it as well.
    std::function<void(Vector3 delta)> OnAnimatorMove;
    bool HasMoveHook() const { return static_cast<bool>(OnAnimatorMove); }

private:
    std::shared_ptr<const AnimatorController> controller;
    std::vector<double> values;
    int state = -1;
    double time = 0.0;
    int previousState = -1;
    double previousTime = 0.0;
    float blendElapsed = 0.0f;
    float blendDuration = 0.0f;
    Vector3 forward{1.0f, 0.0f, 0.0f};
    Vector3 lastDelta;
    std::vector<std::vector<std::function<void()>>> exitCallbacks;
    std::vector<std::vector<std::function<void()>>> enterCallbacks;
    mutable std::unordered_set<std::string> warned;
    bool updating = false;

    int Parameter(std::string_view name, AnimatorParameterKind a, AnimatorParameterKind b,
                  const char* use) const;
    void WarnOnce(std::string_view name, const std::string& text) const;
    bool Holds(const AnimatorTransition& t) const;
    void Enter(int target, double normalizedTime, float blend);
    double Rate(int stateIndex) const;
};

}  // namespace engine
