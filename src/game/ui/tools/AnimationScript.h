#pragma once
// A small tween player: tracks that move, rotate or scale one object each between two values
// along one shared curve, with waits, loops, ping-pong and callbacks at progress points. It steps
// with the frame, or in the physics step through kinematic bodies.
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/AnimationCurve.h"

namespace engine {
class Object;
class Rigidbody;
}  // namespace engine

namespace ToolScripts {

enum class TweenKind { Move = 0, Rotate = 1, Scale = 2 };
enum class TweenLoopType { Loop = 0, PingPong = 1, Once = 2 };
enum class TweenTrackState { Started = 0, Running = 1, Finished = 2 };

class AnimationScript;

// One track, filled in by the caller before the script starts.
class AnimationData {
public:
    engine::Handle<engine::Object> transform;
    TweenKind animationType = TweenKind::Move;
    engine::Vector3 startValue, destValue, currentValue;
    std::function<void()> onAnimationStarted, onAnimationFinished;
    int destAnimTime = 1;  // the end the run heads for: 1 forward, 0 backward
    float timeOffset = 0;
    bool incremental = false;
    bool useDestValueAsDelta = false;
    bool localSpace = true;
    float delayOnStart = 0, delayOnFinish = 0;

    template <class V>
    void Fields(V& v) {
        v("transform", transform); v("animationType", animationType); v("startValue", startValue);
        v("destValue", destValue); v("destAnimTime", destAnimTime); v("timeOffset", timeOffset);
        v("incremental", incremental); v("useDestValueAsDelta", useDestValueAsDelta); v("localSpace", localSpace);
        v("delayOnStart", delayOnStart); v("delayOnFinish", delayOnFinish);
    }

    void Init(AnimationScript* script, bool physics);
    // Returns the run time, or 0 while a wait runs.
    float Advance(float step);
    void OnTrackEnd();
    void Reset();
    void ApplyProgress(float curveValue);
    engine::Vector3 Evaluate(float curveValue) const;

    // The animated object's value of each kind, in local or world space by localSpace.
    engine::Vector3 Position() const;
    engine::Vector3 Rotation() const;
    engine::Vector3 Scale() const;
    void SetPosition(const engine::Vector3& v);
    void SetRotation(const engine::Vector3& v);
    void SetScale(const engine::Vector3& v);

    TweenTrackState state() const { return phase; }
    float runTime() const { return time; }

private:
    float CurveAt(float u) const;
    void ApplyAt(float u) { ApplyProgress(CurveAt(u)); }

    engine::Handle<AnimationScript> script;
    TweenTrackState phase = TweenTrackState::Started;
    float time = 0;
    engine::Vector3 distance;
    float delaySpent = 0;
    engine::Handle<engine::Rigidbody> body;
};

class AnimationScript : public engine::Component {
public:
    std::vector<AnimationData> animations;
    engine::AnimationCurve animationCurve;
    TweenLoopType loopType = TweenLoopType::Loop;
    float speedFactor = 1;
    bool animatePhysics = false;
    bool autoStart = true;
    bool isPlaying = false;
    std::map<float, std::vector<std::function<void(int)>>> stepCallbacks;

    template <class V>
    void Fields(V& v) {
        v("animations", animations); v("animationCurve", animationCurve); v("loopType", loopType);
        v("speedFactor", speedFactor); v("animatePhysics", animatePhysics); v("autoStart", autoStart);
    }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void StartAnimation() { isPlaying = true; }
    void StopAnimation() { isPlaying = false; }
    void ResetAnimation();
    // Both run, in registration order, when a callback is added twice for one key.
    void OnAnimationStep(float key, std::function<void(int)> callback);

    void Step(float dt);
    void FireStepCallbacks(float progress, float step, int trackIndex);
    bool hasStarted() const { return begun; }

private:
    bool begun = false;
};

}  // namespace ToolScripts
