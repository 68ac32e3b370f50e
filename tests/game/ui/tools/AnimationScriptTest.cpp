/*
 * Checks keyframe curves on their own, then runs a tween script frame by frame and looks at what
 * it does to real objects. The script tests share one path: a helper makes the script with a
 * straight curve, tracks are filled in and assigned, and only then do frames run. At 60 frames a
 * second, a frame advances a track by speed / 60, so speed 6 gives steps of 0.1. Expected frame
 * numbers add up the waits, one step to start and the run itself.
 */
#include "game/ui/tools/AnimationScript.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/UiTestBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/AnimationCurve.h"

using namespace engine;
using ToolScripts::AnimationData;
using ToolScripts::AnimationScript;
using ToolScripts::TweenKind;
using ToolScripts::TweenLoopType;
using ToolScripts::TweenTrackState;

// Keys are time, value, incoming slope and outgoing slope, joined by a cubic Hermite. The ease at
// 0.1 gives 3 * 0.01 - 2 * 0.001 = 0.028; the overshoot at 0.6 gives 0.096 * 4 + 0.648 = 1.032, so
// results must not be clamped to the key values.
TEST(AnimationCurveTest, EvaluatesKeysTangentsAndEnds) {
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
    AnimationCurve over({{0, 0, 0, 4}, {1, 1, 0, 0}});          // a steep start overshoots past 1
    AnimationCurve unsorted({{1, 1, 0, 0}, {0, 0, 0, 0}});
    // An infinite slope makes the segment a step: the left key's value holds until the next key.
    // Putting infinity through the cubic would spoil the result.
    AnimationCurve step({{0, 0, 0, INFINITY}, {1, 1, INFINITY, 0}});
    struct Case { const char* what; const AnimationCurve* c; float t, expect; };
    const Case cases[] = {
        {"ease start", &ease, 0, 0},        {"ease middle", &ease, 0.5f, 0.5f},
        {"ease flat near start", &ease, 0.1f, 0.028f}, {"ease end", &ease, 1, 1},
        {"held before", &ease, -3, 0},      {"held after", &ease, 7, 1},
        {"line", &line, 1, 2},              {"line end", &line, 2, 4},
        {"overshoot", &over, 0.6f, 1.032f}, {"unsorted keys", &unsorted, 0.5f, 0.5f},
        {"step holds left", &step, 0.9f, 0},
        {"empty", nullptr, 0.5f, 0},        {"NaN time", &ease, NAN, 0},
    };
    AnimationCurve empty;
    for (const Case& k : cases)
        EXPECT_NEAR((k.c ? k.c : &empty)->Evaluate(k.t), k.expect, 1e-3f) << k.what;
    AnimationCurve added;
    // Added latest first, yet the key at time 0 must end up in front: AddKey keeps time order.
    added.AddKey({1, 10});
    added.AddKey({0, 0});
    EXPECT_EQ(added.keys.front().time, 0.0f);
}

namespace {
class AnimationScriptTest : public UiTestBase {
protected:
    // A script on its own object, configured the way the screens do before it starts.
    AnimationScript* MakeScript(TweenLoopType loop, float speed = 1, bool autoStart = true) {
        Object* host = Engine::CreateObject("host");
        auto* s = host->AddComponent<AnimationScript>();
        // A straight 0 to 1 curve makes the value equal the progress, so positions can be worked
        // out by hand. One run lasts 1 / speed seconds.
        s->animationCurve = AnimationCurve::Linear(0, 0, 1, 1);
        s->loopType = loop;
        s->speedFactor = speed;
        s->autoStart = autoStart;
        return s;
    }
    // Fields not set here keep their defaults; tests change them on the returned copy before
    // handing it to the script.
    static AnimationData Track(Object* o, TweenKind kind, Vector3 from, Vector3 to) {
        AnimationData d;
        d.transform = o;
        d.animationType = kind;
        d.startValue = from;
        d.destValue = to;
        return d;
    }
};
}  // namespace

// The final-lap letters: held hidden through the start wait (scaled by the speed), then growing.
TEST_F(AnimationScriptTest, StartWaitIsScaledBySpeedAndHoldsTheStartValue) {
    Object* letter = Engine::CreateObject("letter");
    letter->transform().SetLocalScale({0, 0, 0});
    auto* s = MakeScript(TweenLoopType::Once, 5);
    auto t = Track(letter, TweenKind::Scale, Vector3::zero(), Vector3::one());
    // A frame adds 5 / 60 = 1/12 to the wait, so 0.7 is first passed on the ninth step (9/12 =
    // 0.75).
    t.delayOnStart = 0.7f;
    s->animations = {t};
    float lastHidden = -1, full = -1;
    for (int f = 1; f <= 40; ++f) {
        Frame();
        float x = letter->transform().localScale().x;
        if (x == 0) lastHidden = f / 60.0f;
        if (full < 0 && x >= 1) full = f / 60.0f;
    }
    // 0.14 s of waiting, then a run of 0.2 s; steps of 1/12 s land each end up to a step late.
    EXPECT_GE(lastHidden, 0.14f);
    EXPECT_LE(lastHidden, 0.14f + 2 / 60.0f);
    EXPECT_NEAR(full - lastHidden, 0.2f, 1.5f / 60);
    EXPECT_EQ(letter->transform().localScale(), Vector3::one());
}

TEST_F(AnimationScriptTest, OnceCallsFinishedAtTheEndAndOnEveryLaterStep) {
    Object* o = Engine::CreateObject("o");
    auto* s = MakeScript(TweenLoopType::Once, 6);  // 10 steps per run
    auto t = Track(o, TweenKind::Move, Vector3::zero(), Vector3(10, 0, 0));
    int started = 0, finished = 0;
    t.onAnimationStarted = [&] { ++started; };
    t.onAnimationFinished = [&] { ++finished; };
    // The script gets a copy of the track, so waits and callbacks have to be set on t before this
    // line.
    s->animations = {t};
    Frame(11);  // one step to start running, ten to reach the end
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(o->transform().localPosition().x, 10.0f, 1e-4f);
    // A finished Once track is still stepped and calls its finish callback again: 1 + 3 = 4. A
    // handler that must act once has to guard itself or stop the script.
    Frame(3);
    EXPECT_EQ(finished, 4);
    EXPECT_EQ(started, 1);
    s->StopAnimation();
    Frame(3);
    EXPECT_EQ(finished, 4);
}

TEST_F(AnimationScriptTest, PingPongWaitsAtBothEndsAndRestartsFromTheStart) {
    Object* o = Engine::CreateObject("o");
    auto* s = MakeScript(TweenLoopType::PingPong, 6);
    auto t = Track(o, TweenKind::Move, Vector3::zero(), Vector3(1, 0, 0));
    t.delayOnStart = 0.2f;   // two steps of 0.1
    t.delayOnFinish = 0.3f;  // three steps
    std::vector<std::string> log;
    t.onAnimationStarted = [&] { log.push_back("started"); };
    t.onAnimationFinished = [&] { log.push_back("finished"); };
    s->animations = {t};
    // xs[f] is the position after frame f + 1: xs[0] and xs[1] wait, xs[2] starts, and xs[3] to
    // xs[12] move out.
    std::vector<float> xs;
    for (int f = 0; f < 34; ++f) {
        Frame();
        xs.push_back(o->transform().localPosition().x);
    }
    // 2 wait steps + 1 start step + 10 forward steps, then 3 waits + 1 turn + 10 back.
    EXPECT_NEAR(xs[12], 1.0f, 1e-4f);
    for (int f = 13; f <= 16; ++f) EXPECT_NEAR(xs[f], 1.0f, 1e-4f) << f;  // waiting at the far end
    // After waits at xs[13] to xs[15] and the turn at xs[16], this is the first step back. The
    // start wait then takes xs[27] and xs[28], and xs[29] starts again.
    EXPECT_LT(xs[17], 1.0f);
    EXPECT_NEAR(xs[26], 0.0f, 1e-4f);
    EXPECT_NEAR(xs[29], 0.0f, 1e-4f);  // waiting at the start again
    EXPECT_GT(xs[30], 0.0f);
    // The finish callback runs at both ends, the start callback only on leaving the start: the
    // turn logs nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"started", "finished", "finished", "started"}));
    EXPECT_EQ(s->animations[0].destAnimTime, 1);
}

TEST_F(AnimationScriptTest, IncrementalLoopKeepsTurningTheSameWay) {
    Object* o = Engine::CreateObject("wheel");
    auto* s = MakeScript(TweenLoopType::Loop, 10);  // 6 steps per run
    auto t = Track(o, TweenKind::Rotate, Vector3::zero(), Vector3(0, 0, 90));
    t.incremental = true;
    s->animations = {t};
    std::vector<std::pair<float, float>> runs;
    // The script shifts the ends in its own list, not in t. This reference holds only while that
    // list is not reassigned or resized.
    const AnimationData& track = s->animations[0];
    float lastStart = -1;
    for (int f = 0; f < 40; ++f) {
        Frame();
        if (track.startValue.z != lastStart) {
            lastStart = track.startValue.z;
            runs.push_back({track.startValue.z, track.destValue.z});
        }
    }
    ASSERT_GE(runs.size(), 5u);
    // A run begins where the last one ended, but the fifth begins at 0 instead of 360, which keeps
    // the angles from growing.
    const std::pair<float, float> expect[] = {{0, 90}, {90, 180}, {180, 270}, {270, 360}, {0, 90}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(runs[i].first, expect[i].first, 1e-3f) << i;
        EXPECT_NEAR(runs[i].second, expect[i].second, 1e-3f) << i;
    }
}

TEST_F(AnimationScriptTest, StepCallbacksForOneKeyAllRunOncePerTrack) {
    Object* a = Engine::CreateObject("a");
    Object* b = Engine::CreateObject("b");
    auto* s = MakeScript(TweenLoopType::Once, 6);
    s->animations = {Track(a, TweenKind::Move, {}, {1, 0, 0}), Track(b, TweenKind::Move, {}, {1, 0, 0})};
    s->animations[1].delayOnStart = 0.25f;  // passes 0.5 three steps later
    std::vector<std::string> calls;
    s->OnAnimationStep(0.5f, [&](int i) { calls.push_back("first" + std::to_string(i)); });
    s->OnAnimationStep(0.5f, [&](int i) { calls.push_back("second" + std::to_string(i)); });
    s->OnAnimationStep(0.0f, [&](int i) { calls.push_back("zero" + std::to_string(i)); });
    Frame(30);
    // Callbacks sharing a key run in the order they were added and receive the track's index. The
    // key at 0.0 is not called in this run, so no "zero" entry appears.
    EXPECT_EQ(calls, (std::vector<std::string>{"first0", "second0", "first1", "second1"}));
}

TEST_F(AnimationScriptTest, ResetRewindsAndReplaysTheStartWait) {
    Object* o = Engine::CreateObject("o");
    o->transform().SetLocalScale({0, 0, 0});
    auto* s = MakeScript(TweenLoopType::Once, 6, false);
    auto t = Track(o, TweenKind::Scale, Vector3::zero(), Vector3::one());
    t.delayOnStart = 0.2f;
    int started = 0;
    t.onAnimationStarted = [&] { ++started; };
    s->animations = {t};
    Frame(5);
    EXPECT_FALSE(s->isPlaying);  // no automatic start
    EXPECT_EQ(o->transform().localScale(), Vector3::zero());
    s->StartAnimation();
    Frame(20);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(o->transform().localScale(), Vector3::one());
    s->ResetAnimation();
    EXPECT_FALSE(s->isPlaying);
    // No frame has passed since the reset: the reset itself writes the start value to the object.
    EXPECT_EQ(o->transform().localScale(), Vector3::zero());
    EXPECT_EQ(s->animations[0].state(), TweenTrackState::Started);
    s->StartAnimation();
    // Two steps of 0.1 use up the 0.2 wait again; the start callback comes with the third.
    Frame(2);
    EXPECT_EQ(started, 1);  // still waiting
    EXPECT_EQ(o->transform().localScale(), Vector3::zero());
    Frame(1);
    EXPECT_EQ(started, 2);
}

// Offsets from where the object stands, in world space under a scaled, moved parent.
TEST_F(AnimationScriptTest, DeltaEndsAndWorldSpaceUnderAScaledParent) {
    Object* parent = Engine::CreateObject("parent");
    parent->transform().SetLocalPosition({5, 0, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    Object* o = Engine::CreateObject("label", parent);
    o->transform().SetLocalPosition({1, 1, 0});  // world (7, 2, 0)
    auto* s = MakeScript(TweenLoopType::Once, 6);
    // Both ends act as offsets: from world y 2 the label starts at 2 - 3 = -1 and ends where it
    // stood.
    auto move = Track(o, TweenKind::Move, Vector3(0, -3, 0), Vector3::zero());
    move.localSpace = false;
    move.useDestValueAsDelta = true;
    auto grow = Track(o, TweenKind::Scale, Vector3(1, 1, 1), Vector3(4, 4, 4));
    grow.localSpace = false;
    s->animations = {move, grow};
    Frame(1);
    EXPECT_NEAR(o->transform().position().y, -1.0f, 1e-4f);
    Frame(12);
    EXPECT_NEAR(o->transform().position().x, 7.0f, 1e-4f);
    EXPECT_NEAR(o->transform().position().y, 2.0f, 1e-4f);
    EXPECT_NEAR(o->transform().lossyScale().x, 4.0f, 1e-4f);
    EXPECT_NEAR(o->transform().localScale().x, 2.0f, 1e-4f);
}

TEST_F(AnimationScriptTest, PhysicsModeMovesAKinematicBodyInTheFixedStep) {
    Object* o = Engine::CreateObject("platform");
    auto* s = MakeScript(TweenLoopType::Once, 5);  // 0.2 s = 10 fixed steps
    // The platform is created without a body. The script adds one, kinematic and free of gravity,
    // so that the track alone decides where it goes.
    s->animatePhysics = true;
    s->animations = {Track(o, TweenKind::Move, Vector3::zero(), Vector3(0, 2, 0))};
    Frame(1);
    auto* rb = o->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_FALSE(rb->useGravity);
    Frame(60);
    EXPECT_NEAR(o->transform().position().y, 2.0f, 1e-3f);
}

TEST_F(AnimationScriptTest, AStartAskedBeforeTheScriptStartsIsKeptAndADeadTargetIsSkipped) {
    Object* o = Engine::CreateObject("o");
    Object* gone = Engine::CreateObject("gone");
    auto* s = MakeScript(TweenLoopType::Once, 6, false);
    s->animations = {Track(gone, TweenKind::Move, {}, {1, 0, 0}), Track(o, TweenKind::Move, {}, {1, 0, 0})};
    s->StartAnimation();
    // The dead target is first in the list, so the check on o also shows that skipping it does not
    // end the step for later tracks.
    Engine::Destroy(gone);
    Frame(20);
    // The ten-step run is long over, but a Once script counts as playing until it is stopped.
    EXPECT_TRUE(s->isPlaying);
    EXPECT_NEAR(o->transform().localPosition().x, 1.0f, 1e-4f);
}
