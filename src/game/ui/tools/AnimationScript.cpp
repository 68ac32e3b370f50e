/*
 * Moves, rotates or scales objects along tracks whose time runs between 0 and 1. Start binds each
 * track to the script before playing is allowed, since a track takes its curve and loop type from
 * there. Then either Update or FixedUpdate, chosen by animatePhysics, calls Step, which advances
 * every track through its start delay, run and finish delay and fires the step callbacks its
 * progress has passed. Values go straight to the transform, or for moves and turns through a rigid
 * body when the track has one.
 */
#include "game/ui/tools/AnimationScript.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

namespace ToolScripts {

using engine::Vector3;

REGISTER_COMPONENT_AS(ToolScripts::AnimationScript, "AnimationScript");

namespace {
// A component of v divided by d, or v itself where d is zero (a zero scale has no inverse).
float SafeRatio(float v, float d) { return d != 0.0f ? v / d : v; }

Vector3 ParentScale(const engine::Object* o) {
    const engine::Object* p = o->parent();
    return p ? p->transform().lossyScale() : Vector3::one();
}

// Keeps the sign, like the remainder of a division: -450 becomes -90.
float Mod360(float v) { return std::fmod(v, 360.0f); }
}  // namespace

// ---- track ----

float AnimationData::CurveAt(float u) const {
    // Without a script the progress is linear.
    const AnimationScript* s = script.Get();
    return s ? s->animationCurve.Evaluate(u) : u;
}

Vector3 AnimationData::Evaluate(float c) const { return startValue + (destValue - startValue) * c; }

void AnimationData::ApplyProgress(float c) {
    currentValue = Evaluate(c);
    switch (animationType) {
        case TweenKind::Rotate: SetRotation(currentValue); break;
        case TweenKind::Scale: SetScale(currentValue); break;
        case TweenKind::Move: SetPosition(currentValue); break;
    }
}

// A missing object reads as zero here and the setters ignore it, so such a track still keeps time
// and fires its callbacks.
Vector3 AnimationData::Position() const {
    const engine::Object* o = transform.Get();
    if (!o) return {};
    return localSpace ? o->transform().localPosition() : o->transform().position();
}
Vector3 AnimationData::Rotation() const {
    const engine::Object* o = transform.Get();
    if (!o) return {};
    return localSpace ? o->transform().localEulerAngles() : o->transform().eulerAngles();
}
Vector3 AnimationData::Scale() const {
    const engine::Object* o = transform.Get();
    if (!o) return {};
    return localSpace ? o->transform().localScale() : o->transform().lossyScale();
}

void AnimationData::SetPosition(const Vector3& v) {
    engine::Object* o = transform.Get();
    if (!o) return;
    engine::Transform& t = o->transform();
    engine::Rigidbody* rb = body.Get();
    if (!rb) {
        if (localSpace) t.SetLocalPosition(v);
        else t.SetPosition(v);
        return;
    }
    if (!localSpace) {
        rb->MovePosition(v);
        return;
    }
    // The local change, carried into world space by the parent's scale and rotation.
    Vector3 change = v - t.localPosition();
    // World scale over local scale gives the parent's factor: world 1 over local 0.5 is 2, so a
    // local change of 3 becomes 6. A zero local scale has no such ratio, so the parent's own scale
    // is used.
    Vector3 world = t.lossyScale(), local = t.localScale(), parent = ParentScale(o);
    change = {change.x * (local.x != 0 ? world.x / local.x : parent.x),
              change.y * (local.y != 0 ? world.y / local.y : parent.y),
              change.z * (local.z != 0 ? world.z / local.z : parent.z)};
    // World rotation times the inverse of the local one leaves the parent's rotation, which turns
    // the change into world axes.
    change = (t.rotation() * engine::Quaternion::Inverse(t.localRotation())) * change;
    rb->MovePosition(t.position() + change);
}

void AnimationData::SetRotation(const Vector3& v) {
    engine::Object* o = transform.Get();
    if (!o) return;
    engine::Transform& t = o->transform();
    if (engine::Rigidbody* rb = body.Get()) {
        // The body takes a world rotation, so the change is added to the world angles. For a
        // world-space track the sum is v itself.
        Vector3 change = v - Rotation();
        rb->MoveRotation(engine::Quaternion::Euler(t.eulerAngles() + change));
        return;
    }
    if (localSpace) t.SetLocalEulerAngles(v);
    else t.SetEulerAngles(v);
}

void AnimationData::SetScale(const Vector3& v) {
    engine::Object* o = transform.Get();
    if (!o) return;
    engine::Transform& t = o->transform();
    if (localSpace) {
        t.SetLocalScale(v);
    } else {
        // local × value / world is value / parent scale; the latter survives a zero local scale.
        Vector3 parent = ParentScale(o);
        // A wanted world scale of 3 under a parent scaled by 2 gives a local scale of 1.5; under a
        // parent of 0 it stays 3.
        t.SetLocalScale({SafeRatio(v.x, parent.x), SafeRatio(v.y, parent.y), SafeRatio(v.z, parent.z)});
    }
    if (engine::Rigidbody* rb = body.Get()) rb->WakeUp();
}

// Must run once per track: with useDestValueAsDelta a second call would add the object's current
// value to the ends again.
void AnimationData::Init(AnimationScript* owner, bool physics) {
    script = owner;
    distance = destValue - startValue;
    body = nullptr;
    engine::Object* o = transform.Get();
    if (!o) engine::Log::Warning("AnimationScript: a track has no object to animate; it only keeps time");
    if (physics && o) {
        engine::Rigidbody* rb = o->GetComponent<engine::Rigidbody>();
        if (rb) {
            // A second body on one object is not possible; drive the one it has.
            engine::Log::Warning("AnimationScript: '" + engine::Excerpt(o->name) + "' already has a rigid body; the track moves it as it is");
        } else {
            rb = o->AddComponent<engine::Rigidbody>();
            // Kinematic and without gravity, so that the track alone moves the added body.
            rb->SetUseGravity(false);
            rb->SetKinematic(true);
        }
        body = rb;
    }
    if (useDestValueAsDelta) {
        Vector3 current = animationType == TweenKind::Rotate ? Rotation()
                          : animationType == TweenKind::Scale ? Scale()
                                                              : Position();
        // Both ends shift by the same amount, so the distance taken above still holds: 0 and 5 on
        // an object at 10 become 10 and 15, still 5 apart.
        startValue = current + startValue;
        destValue = current + destValue;
    }
    // The offset counts for the first run; Loop and Reset go back to 0.
    time = timeOffset;
    destAnimTime = 1;
    phase = TweenTrackState::Started;
    delaySpent = 0;
}

// s is a share of the whole track, already scaled by speed, so at speedFactor 2 a run takes half a
// second and a delay of 1 does too. During a delay it returns 0, which fires no step callback.
float AnimationData::Advance(float s) {
    switch (phase) {
        case TweenTrackState::Started:
            if (delaySpent < delayOnStart) {
                delaySpent += s;
                ApplyAt(0);
                return 0;
            }
            if (onAnimationStarted) {
                // Copied so that a callback which replaces the handler does not destroy the
                // function it is running in.
                auto fn = onAnimationStarted;
                fn();
            }
            phase = TweenTrackState::Running;
            delaySpent = 0;
            ApplyAt(time);
            return time;
        case TweenTrackState::Running: {
            time += destAnimTime == 1 ? s : -s;
            time = std::clamp(time, 0.0f, 1.0f);
            // The clamp puts time exactly on 0 or 1, so this tiny tolerance is enough to see the
            // end. OnTrackEnd may reset time, so it runs before the value is applied.
            if (std::fabs(time - float(destAnimTime)) < std::numeric_limits<float>::min()) OnTrackEnd();
            ApplyAt(time);
            return time;
        }
        case TweenTrackState::Finished:
            if (delayOnFinish > delaySpent) {
                delaySpent += s;
                ApplyAt(1);
                return 0;
            }
            phase = TweenTrackState::Running;
            delaySpent = 0;
            ApplyAt(time);
            return time;
    }
    return 0;
}

void AnimationData::OnTrackEnd() {
    if (onAnimationFinished) {
        auto fn = onAnimationFinished;
        fn();
    }
    const AnimationScript* s = script.Get();
    TweenLoopType loop = s ? s->loopType : TweenLoopType::Once;
    switch (loop) {
        case TweenLoopType::Once: break;
        case TweenLoopType::PingPong:
            // At 1 the track waits out delayOnFinish and runs back to 0; there it waits out
            // delayOnStart, calls onAnimationStarted again and runs forward.
            phase = destAnimTime == 1 ? TweenTrackState::Finished : TweenTrackState::Started;
            destAnimTime = destAnimTime == 1 ? 0 : 1;
            break;
        case TweenLoopType::Loop:
            phase = TweenTrackState::Started;
            time = 0;
            if (incremental) {
                // Each cycle begins where the last one ended. A turn from 0 to 90 goes on to 180,
                // 270 and 360, then starts from 0 again, so the angles do not grow without limit.
                startValue = {Mod360(destValue.x), Mod360(destValue.y), Mod360(destValue.z)};
                destValue = startValue + distance;
            }
            break;
    }
}

void AnimationData::Reset() {
    delaySpent = 0;
    time = 0;
    phase = TweenTrackState::Started;
    // Before the script binds its tracks the ends may still be offsets: nothing to write yet.
    if (script) ApplyAt(0);
}

// ---- script ----

void AnimationScript::Start() {
    // A start asked for before the script started is kept rather than lost.
    bool requested = isPlaying;
    // Held off until every track is bound, since stepping needs the ends that Init works out.
    isPlaying = false;
    for (auto& a : animations) a.Init(this, animatePhysics);
    begun = true;
    isPlaying = autoStart || requested;
}

void AnimationScript::Update() {
    if (!animatePhysics && isPlaying) Step(engine::Time::deltaTime);
}

void AnimationScript::FixedUpdate() {
    if (animatePhysics && isPlaying) Step(engine::Time::fixedDeltaTime);
}

void AnimationScript::ResetAnimation() {
    isPlaying = false;
    for (auto& a : animations) a.Reset();
}

// Callbacks sharing a key run in the order they were added; empty ones are dropped.
void AnimationScript::OnAnimationStep(float key, std::function<void(int)> callback) {
    if (callback) stepCallbacks[key].push_back(std::move(callback));
}

void AnimationScript::Step(float dt) {
    float s = dt * speedFactor;
    // Indexed, so a callback that adds or removes tracks cannot leave the loop on a stale end.
    for (size_t i = 0; i < animations.size(); ++i) {
        float p = animations[i].Advance(s);
        FireStepCallbacks(p, s, static_cast<int>(i));
    }
}

void AnimationScript::FireStepCallbacks(float p, float s, int index) {
    if (stepCallbacks.empty()) return;
    // A key fires when it lies above the previous progress and up to the present one. With p 0.52
    // and s 0.05 the range starts at 0.47, so key 0.5 fires; the next step starts at 0.52 and does
    // not fire it twice.
    float lower = std::clamp(p - s, 0.0f, 1.0f);
    // A callback may add callbacks, which would change the map during the loop; the copy leaves
    // them for a later call.
    auto snapshot = stepCallbacks;
    for (auto& [key, fns] : snapshot)
        if (lower < key && key <= p)
            for (auto& fn : fns) fn(index);
}

}  // namespace ToolScripts
