#pragma once
// An animation state graph loaded from JSON: parameters, timed states with optional root-motion curves,
// and conditional transitions. Immutable once loaded, so every racer's state machine shares one.
//
// File layout (keys starting with '_' are comments and ignored anywhere; any other unknown key is an error,
// so a misspelt field cannot silently fall back to its default):
//   { "parameters": [ {"name", "kind": "float"|"int"|"bool"|"trigger", "default"} ],
//     "defaultState": "Idle",
//     "states": [ {"name", "pose", "duration" (s, > 0), "loop", "speed", "speedParameter",
//                  "variantParameter", "rootMotion": [[t, forward, up], ...]} ],
//     "transitions": [ {"from": "State" | ["A", "B"] | "Any", "to", "conditions":
//                       [{"parameter", "op": "if"|"ifNot"|"greater"|"less"|"equals"|"notEquals",
//                       "threshold"}], "hasExitTime", "exitTime", "duration", "offset",
//                       "canTransitionToSelf"} ] }
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/PoseKind.h"
#include "engine/core/Math.h"

namespace engine {

enum class AnimatorParameterKind { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterKind kind = AnimatorParameterKind::Float;
    double defaultValue = 0.0;  // bools and triggers: 0 or 1
};

enum class AnimatorConditionOp { If, IfNot, Greater, Less, Equals, NotEquals };

struct AnimatorCondition {
    int parameter = -1;
    AnimatorConditionOp op = AnimatorConditionOp::If;
    double threshold = 0.0;
};

// Displacement of the model root at a normalised time: forward along the racer's heading, up along world y.
struct RootMotionKey {
    float time = 0.0f;
    float forward = 0.0f;
    float up = 0.0f;
};

struct AnimatorState {
    std::string name;
    PoseKind pose = PoseKind::Idle;
    float duration = 1.0f;  // seconds for one pass at speed 1
    bool loop = false;
    float speed = 1.0f;
    int speedParameter = -1;    // float or int parameter multiplying the speed
    int variantParameter = -1;  // picks a variant of the pose (dance, cry, pole style)
    std::vector<RootMotionKey> rootMotion;

    bool HasRootMotion() const { return !rootMotion.empty(); }
    // Piecewise-linear curve; past the end a looping state keeps adding the per-cycle displacement.
    Vector2 RootMotionAt(double normalizedTime) const;
};

struct AnimatorTransition {
    bool fromAny = false;
    std::vector<int> from;
    int to = -1;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalised time of the source state after which the transition may fire
    float duration = 0.0f;  // cross-fade seconds, for the renderer only
    float offset = 0.0f;    // normalised start time in the target
    bool canTransitionToSelf = false;  // only matters for Any transitions
    std::string label;                 // "transition 3 (Idle -> Run)", for log lines
};

class AnimatorController {
public:
    // Null and a message naming the file and the faulty item on any error; the message is also logged.
    static std::shared_ptr<const AnimatorController> Load(const std::filesystem::path& path,
                                                          std::string* error);
    static std::shared_ptr<const AnimatorController> Parse(std::string_view text, std::string_view sourceName,
                                                           std::string* error);

    const std::string& SourceName() const { return sourceName; }
    const std::vector<AnimatorParameter>& Parameters() const { return parameters; }
    const std::vector<AnimatorState>& States() const { return states; }
    const std::vector<AnimatorTransition>& Transitions() const { return transitions; }
    int DefaultState() const { return defaultState; }
    int LayerCount() const { return 1; }

    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;

private:
    std::string sourceName;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;

    friend class AnimatorControllerReader;
};

}  // namespace engine
