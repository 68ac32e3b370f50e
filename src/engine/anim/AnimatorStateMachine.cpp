/*
 * Runs one model's animation state graph against a shared, read-only controller. Setters write
 * parameter values as doubles in an array indexed like the controller's list; Update tests
 * transitions against them, fires at most one, advances the clock and derives root motion. Play
 * and Update both switch states through Enter, which records the outgoing state for blending and
 * runs callbacks. Pose then reports the result for drawing. With a null controller, parameter
 * calls, Play and Update have no effect.
 */
#include "engine/anim/AnimatorStateMachine.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

namespace {
const std::string kNoState;

const char* KindName(AnimatorParameterKind kind) {
    switch (kind) {
        case AnimatorParameterKind::Float:
            return "float";
        case AnimatorParameterKind::Int:
            return "int";
        case AnimatorParameterKind::Bool:
            return "bool";
        case AnimatorParameterKind::Trigger:
            return "trigger";
    }
    return "float";
}
}  // namespace

// The default state is set directly rather than through Enter, so its enter callbacks do not run
// at the start.
AnimatorStateMachine::AnimatorStateMachine(std::shared_ptr<const AnimatorController> c)
    : controller(std::move(c)) {
    if (!controller) return;
    for (const AnimatorParameter& p : controller->Parameters()) values.push_back(p.defaultValue);
    exitCallbacks.resize(controller->States().size());
    enterCallbacks.resize(controller->States().size());
    state = controller->DefaultState();
}

// Logs once per key for this machine, so calls repeated each frame don't flood the log. The key,
// not the text, decides: a second misuse of the same parameter name stays silent.
void AnimatorStateMachine::WarnOnce(std::string_view key, const std::string& text) const {
    if (!warned.insert(std::string(key)).second) return;
    std::string source =
        controller ? std::filesystem::path(controller->SourceName()).filename().string() : "none";
    Log::Warning("Animator (" + source + "): " + text);
}

// Returns the index of a parameter whose kind is a or b, and -1 otherwise. Callers that accept one
// kind pass it twice.
int AnimatorStateMachine::Parameter(std::string_view name, AnimatorParameterKind a, AnimatorParameterKind b,
                                    const char* use) const {
    if (!controller) return -1;
    int index = controller->FindParameter(name);
    std::string key = "parameter:" + std::string(name);
    if (index < 0) {
        WarnOnce(key, "unknown parameter \"" + std::string(name) + "\" ignored");
        return -1;
    }
    auto kind = controller->Parameters()[index].kind;
    if (kind != a && kind != b) {
        WarnOnce(key,
                 "parameter \"" + std::string(name) + "\" is a " + KindName(kind) + "; " + use + " ignored");
        return -1;
    }
    return index;
}

void AnimatorStateMachine::SetTrigger(std::string_view name) {
    int i = Parameter(name, AnimatorParameterKind::Trigger, AnimatorParameterKind::Trigger, "SetTrigger");
    // Stays set until a transition that tests it with If fires, or until ResetTrigger.
    if (i >= 0) values[i] = 1.0;
}

void AnimatorStateMachine::ResetTrigger(std::string_view name) {
    int i = Parameter(name, AnimatorParameterKind::Trigger, AnimatorParameterKind::Trigger, "ResetTrigger");
    if (i >= 0) values[i] = 0.0;
}

void AnimatorStateMachine::SetBool(std::string_view name, bool value) {
    int i = Parameter(name, AnimatorParameterKind::Bool, AnimatorParameterKind::Bool, "SetBool");
    if (i >= 0) values[i] = value ? 1.0 : 0.0;
}

bool AnimatorStateMachine::GetBool(std::string_view name) const {
    // Triggers are readable too, and reading one does not clear it.
    int i = Parameter(name, AnimatorParameterKind::Bool, AnimatorParameterKind::Trigger, "GetBool");
    return i >= 0 && values[i] != 0.0;
}

void AnimatorStateMachine::SetFloat(std::string_view name, float value) {
    int i = Parameter(name, AnimatorParameterKind::Float, AnimatorParameterKind::Float, "SetFloat");
    if (i >= 0) values[i] = value;
}

float AnimatorStateMachine::GetFloat(std::string_view name) const {
    int i = Parameter(name, AnimatorParameterKind::Float, AnimatorParameterKind::Float, "GetFloat");
    return i >= 0 ? static_cast<float>(values[i]) : 0.0f;
}

void AnimatorStateMachine::SetInteger(std::string_view name, int value) {
    int i = Parameter(name, AnimatorParameterKind::Int, AnimatorParameterKind::Int, "SetInteger");
    if (i >= 0) values[i] = value;
}

int AnimatorStateMachine::GetInteger(std::string_view name) const {
    int i = Parameter(name, AnimatorParameterKind::Int, AnimatorParameterKind::Int, "GetInteger");
    return i >= 0 ? static_cast<int>(values[i]) : 0;
}

const std::string& AnimatorStateMachine::CurrentState() const {
    return state >= 0 ? controller->States()[state].name : kNoState;
}

bool AnimatorStateMachine::IsInState(std::string_view name) const {
    return state >= 0 && CurrentState() == name;
}

bool AnimatorStateMachine::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!controller) return false;
    if (layer != 0) {
        WarnOnce("layer:" + std::to_string(layer),
                 "layer " + std::to_string(layer) + " does not exist; only layer 0 plays states");
        return false;
    }
    int target = controller->FindState(stateName);
    if (target < 0) {
        WarnOnce("state:" + std::string(stateName),
                 "unknown state \"" + std::string(stateName) + "\" not played");
        return false;
    }
    // Negative and non-finite start times become 0; values above 1 are kept.
    double t = std::isfinite(normalizedTime) ? std::max(0.0, static_cast<double>(normalizedTime)) : 0.0;
    // Playing the current state only moves its clock: no callbacks run and any running blend
    // continues.
    if (target == state) {
        time = t;
        return true;
    }
    Enter(target, t, 0.0f);
    return true;
}

// All fields are switched before any callback runs, so a callback sees the new state and may call
// Play, which re-enters this method.
void AnimatorStateMachine::Enter(int target, double normalizedTime, float blend) {
    int left = state;
    previousState = left;
    previousTime = time;
    blendElapsed = 0.0f;
    blendDuration = blend;
    state = target;
    time = normalizedTime;
    // Copies: a callback may add callbacks or play another state.
    if (left >= 0) {
        auto exits = exitCallbacks[left];
        for (auto& f : exits)
            if (f) f();
    }
    if (state != target) return;  // an exit callback already moved on
    auto enters = enterCallbacks[target];
    for (auto& f : enters)
        if (f) f();
}

// An exit time is compared with the unwrapped clock, so a looping state that has passed 0.8 still
// satisfies it in later cycles. Conditions are all required, and an empty list holds.
bool AnimatorStateMachine::Holds(const AnimatorTransition& t) const {
    if (t.hasExitTime && time < t.exitTime) return false;
    for (const AnimatorCondition& c : t.conditions) {
        double v = values[c.parameter];
        bool ok = false;
        switch (c.op) {
            case AnimatorConditionOp::If:
                ok = v != 0.0;
                break;
            case AnimatorConditionOp::IfNot:
                ok = v == 0.0;
                break;
            case AnimatorConditionOp::Greater:
                ok = v > c.threshold;
                break;
            case AnimatorConditionOp::Less:
                ok = v < c.threshold;
                break;
            case AnimatorConditionOp::Equals:
                ok = v == c.threshold;
                break;
            case AnimatorConditionOp::NotEquals:
                ok = v != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Returns normalised time per second: speed 2, parameter value 0.5 and duration 0.5 s give 2, so a
// dt of 0.1 advances the clock by 0.2.
double AnimatorStateMachine::Rate(int stateIndex) const {
    const AnimatorState& s = controller->States()[stateIndex];
    double speed = s.speed;
    if (s.speedParameter >= 0) speed *= values[s.speedParameter];
    if (!std::isfinite(speed)) {
        WarnOnce("speed:" + s.name, "state \"" + s.name + "\" got a speed that is not a number; held still");
        return 0.0;
    }
    // Time never runs backwards: a negative multiplier holds the state.
    return std::max(0.0, speed) / s.duration;
}

void AnimatorStateMachine::Update(float dt) {
    // Cleared before the early returns, so a skipped update leaves no stale movement.
    lastDelta = Vector3::zero();
    if (!controller || state < 0) return;
    if (updating) {
        WarnOnce("update", "Update called from inside an animator callback; ignored");
        return;
    }
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    updating = true;

    const auto& transitions = controller->Transitions();
    const AnimatorTransition* fired = nullptr;
    // Pass 0 tries the Any transitions and pass 1 those listing the current state, so an Any
    // transition wins regardless of its place in the file.
    for (int pass = 0; pass < 2 && !fired; ++pass) {
        for (const AnimatorTransition& t : transitions) {
            if (t.fromAny != (pass == 0)) continue;
            if (!t.fromAny && std::find(t.from.begin(), t.from.end(), state) == t.from.end()) continue;
            // Without this, an Any transition whose conditions stay true would restart its own
            // target on each update.
            if (t.fromAny && t.to == state && !t.canTransitionToSelf) continue;
            if (!Holds(t)) continue;
            fired = &t;
            break;
        }
    }
    if (fired) {
        // Only the fired transition's triggers are spent, and before Enter, so a callback that
        // sets the same trigger again is not overwritten.
        for (const AnimatorCondition& c : fired->conditions)
            if (c.op == AnimatorConditionOp::If &&
                controller->Parameters()[c.parameter].kind == AnimatorParameterKind::Trigger)
                values[c.parameter] = 0.0;
        Enter(fired->to, fired->offset, fired->duration);
    }

    // Taken after Enter, so an entry offset does not count as movement. Callbacks may have changed
    // state, which is why the code below reads it afresh instead of using fired->to.
    double start = time;
    time += dt * Rate(state);
    // The outgoing state keeps playing during the blend, at its own rate.
    if (previousState >= 0 && blendElapsed < blendDuration) {
        previousTime += dt * Rate(previousState);
        blendElapsed += dt;
    }
    const AnimatorState& current = controller->States()[state];
    if (applyRootMotion && current.HasRootMotion()) {
        Vector2 d = current.RootMotionAt(time) - current.RootMotionAt(start);
        lastDelta = forward * d.x + Vector3::up() * d.y;
    }
    updating = false;
    if (OnAnimatorMove) OnAnimatorMove(lastDelta);
}

// Builds a snapshot without changing anything. Phase wraps for loops and clamps for one-shots: a
// clock of 2.25 gives 0.25 or 1.
AnimatorPose AnimatorStateMachine::Pose() const {
    AnimatorPose pose;
    if (!controller || state < 0) return pose;
    auto phaseOf = [](const AnimatorState& s, double t) {
        return static_cast<float>(s.loop ? t - std::floor(t) : std::min(t, 1.0));
    };
    const AnimatorState& s = controller->States()[state];
    pose.kind = s.pose;
    pose.phase = phaseOf(s, time);
    if (s.variantParameter >= 0 && std::isfinite(values[s.variantParameter]))
        pose.variant = static_cast<int>(std::lround(values[s.variantParameter]));
    if (previousState >= 0 && blendDuration > 0.0f && blendElapsed < blendDuration) {
        const AnimatorState& p = controller->States()[previousState];
        pose.previousKind = p.pose;
        pose.previousPhase = phaseOf(p, previousTime);
        // Falls linearly: 0.05 s into a 0.2 s blend the old pose still weighs 0.75.
        pose.previousWeight = 1.0f - blendElapsed / blendDuration;
    }
    return pose;
}

bool AnimatorStateMachine::AddStateExitCallback(std::string_view stateName, std::function<void()> callback) {
    int i = controller ? controller->FindState(stateName) : -1;
    if (i < 0) {
        WarnOnce("state:" + std::string(stateName),
                 "unknown state \"" + std::string(stateName) + "\" has no callbacks");
        return false;
    }
    exitCallbacks[i].push_back(std::move(callback));
    return true;
}

// Registering does not invoke the callback, even when the state is already current.
bool AnimatorStateMachine::AddStateEnterCallback(std::string_view stateName, std::function<void()> callback) {
    int i = controller ? controller->FindState(stateName) : -1;
    if (i < 0) {
        WarnOnce("state:" + std::string(stateName),
                 "unknown state \"" + std::string(stateName) + "\" has no callbacks");
        return false;
    }
    enterCallbacks[i].push_back(std::move(callback));
    return true;
}

// Drops the vertical part, so root motion follows the ground heading. A direction that is almost
// vertical is ignored and the previous heading kept, since too little of it is left to normalise.
void AnimatorStateMachine::SetRootMotionForward(const Vector3& direction) {
    Vector3 flat(direction.x, 0.0f, direction.z);
    if (flat.sqrMagnitude() < 1e-10f) return;
    forward = flat.normalized();
}

}  // namespace engine
