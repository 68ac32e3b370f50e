/*
 * Drives AnimatorStateMachine through the racer graph and a small inline one, checking
 * transitions, triggers, callbacks, root motion, timing and poses. The usual path is to put a
 * fresh machine into a known state with RacerIn, set parameters, step time with Update and read
 * back the state or pose. Play changes the state at once, while a parameter has its effect at the
 * next Update, so it must be set before the step meant to see it. Racer machines share one const
 * controller but hold their own parameter values, so cases do not leak into each other.
 */
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "engine/anim/AnimatorStateMachine.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Fifty updates per second, so one second of animation is 50 steps.
constexpr float kFrame = 0.02f;

void Advance(AnimatorStateMachine& m, float seconds, float dt = kFrame) {
    // Rounds to the nearest step because float division can land just below a whole number, and a
    // plain cast would then lose an update. 0.5 s at 0.02 gives 25 steps.
    int steps = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < steps; ++i) m.Update(dt);
}

// Starts on the ground, because with OnGround false the first update would already take Run to
// InAir. Play jumps straight to the state, so no route through the graph is needed.
AnimatorStateMachine RacerIn(const char* state) {
    AnimatorStateMachine m(animtest::RacerController());
    m.SetBool("OnGround", true);
    EXPECT_TRUE(m.Play(state));
    return m;
}

// Sets a parameter of whatever kind the racer graph gives it.
void Set(AnimatorStateMachine& m, const std::string& name, float value) {
    auto& c = *m.Controller();
    // The setter has to match the kind, since the machine ignores a value sent through the wrong
    // one. The name must exist in the graph, because its index is used without a check.
    switch (c.Parameters()[c.FindParameter(name)].kind) {
        case AnimatorParameterKind::Bool:
            m.SetBool(name, value != 0.0f);
            break;
        case AnimatorParameterKind::Trigger:
            // The value is not looked at for a trigger: a row raises it by naming it, whatever
            // number stands beside it.
            m.SetTrigger(name);
            break;
        case AnimatorParameterKind::Int:
            m.SetInteger(name, static_cast<int>(value));
            break;
        case AnimatorParameterKind::Float:
            m.SetFloat(name, value);
            break;
    }
}

std::shared_ptr<const AnimatorController> Inline(const char* json) {
    std::string error;
    auto c = AnimatorController::Parse(json, "inline.json", &error);
    // A parse failure is recorded here but the null pointer is still returned, so the calling test
    // asserts on it before going on.
    EXPECT_NE(c, nullptr) << error;
    return c;
}

}  // namespace

TEST(RacerAnimator, PendingFinishNeverChangesARace) {
    ASSERT_NE(animtest::RacerController(), nullptr) << animtest::LoadError();
    auto m = RacerIn("Run");
    m.SetTrigger("Finish");
    // 500 steps are 10 s, more than 16 passes of the 0.6 s Run cycle, so a transition that waited
    // for the end of a pass would also have shown itself.
    for (int i = 0; i < 500; ++i) {
        m.Update(kFrame);
        ASSERT_TRUE(m.IsInState("Run")) << "after " << i << " updates: " << m.CurrentState();
    }
    // Reading a trigger with GetBool tells whether it is pending and does not consume it, so the
    // same check can be made again at the end.
    EXPECT_TRUE(m.GetBool("Finish"));

    // Jumps, a slide and a ride with the trigger still pending: it never ends the race pose either.
    struct Beat {
        // Null means stay in the state the previous beat led to and let the flags do the work.
        // Parameters carry over as well: isJumped, raised in the first beat, is still set in the
        // last.
        const char* play;
        std::vector<std::pair<const char*, float>> set;
        float seconds;
    };
    const std::vector<Beat> race = {
        {"Jump Start", {{"OnGround", 0}, {"isJumped", 1}, {"YVelocity", 12}}, 0.3f},
        {nullptr, {{"YVelocity", -8}}, 0.4f},
        {nullptr, {{"OnGround", 1}, {"YVelocity", 0}}, 0.5f},
        {"Slide Start", {{"isSliding", 1}}, 0.8f},
        {nullptr, {{"isSliding", 0}}, 0.3f},
        {nullptr, {{"OnZipline", 1}}, 1.0f},
        {nullptr, {{"OnZipline", 0}, {"OnGround", 0}}, 0.3f},
        {nullptr, {{"OnWall", 1}, {"YVelocity", -2}}, 0.5f},
        {nullptr, {{"OnWall", 0}, {"OnGround", 1}}, 0.5f},
    };
    for (const Beat& beat : race) {
        if (beat.play) m.Play(beat.play);
        for (auto& [name, value] : beat.set) Set(m, name, value);
        // The state is tested after each update rather than once per beat, so even a one-frame
        // visit to a post-race pose fails.
        for (int i = 0; i < std::lround(beat.seconds / kFrame); ++i) {
            m.Update(kFrame);
            for (const char* after : {"Finish", "Idle", "Dance Tree", "Cry"})
                ASSERT_FALSE(m.IsInState(after));
        }
    }
    EXPECT_TRUE(m.IsInState("Run"));
    EXPECT_TRUE(m.GetBool("Finish"));
}

TEST(RacerAnimator, FinishIsConsumedAfterTheRace) {
    ASSERT_NE(animtest::RacerController(), nullptr) << animtest::LoadError();
    // Winner and loser: the reset's "Finish" comes first, then the dance or the cry, which plays one full
    // pass.
    for (auto [trigger, state, pass] :
         {std::tuple{"Dance", "Dance Tree", 2.0f}, std::tuple{"Cry", "Cry", 1.5f}}) {
        SCOPED_TRACE(trigger);
        auto m = RacerIn("Run");
        // Off the ground, Run also has a way to InAir. The dance or cry trigger has to win over it
        // in the same update.
        m.SetBool("OnGround", false);
        m.SetTrigger("Finish");
        m.SetTrigger(trigger);
        m.Update(kFrame);
        EXPECT_TRUE(m.IsInState(state));
        // Tests both sides of the end of the pass. For the dance, the entering step and 1.9 s add
        // up to 1.92 of 2.0 s, so the pose holds with "Finish" still pending; 0.2 s more gives
        // 2.12 and the exit has been taken.
        Advance(m, pass - 0.1f);
        EXPECT_TRUE(m.IsInState(state));
        EXPECT_TRUE(m.GetBool("Finish"));
        Advance(m, 0.2f);
        EXPECT_TRUE(m.IsInState("Finish"));
        EXPECT_FALSE(m.GetBool("Finish"));
    }

    // The next level plays Idle with a fresh "Finish" pending; it is gone before the start, and "Start" runs.
    auto m = RacerIn("InAir");
    m.SetTrigger("Finish");
    m.Play("Idle");
    // Long enough for Idle to use up the trigger while staying in Idle. Were it still pending, it
    // would be carried into the race that "Start" begins.
    Advance(m, 3.0f);
    EXPECT_TRUE(m.IsInState("Idle"));
    EXPECT_FALSE(m.GetBool("Finish"));
    m.SetTrigger("Start");
    m.Update(kFrame);
    EXPECT_TRUE(m.IsInState("Run"));
    EXPECT_FALSE(m.GetBool("Start"));
}

TEST(RacerAnimator, FlagsDriveLocomotionAndRides) {
    ASSERT_NE(animtest::RacerController(), nullptr) << animtest::LoadError();
    struct Case {
        const char* from;
        std::vector<std::pair<const char*, float>> set;
        const char* expected;
    };
    // RacerIn leaves OnGround true, so rows about airborne poses clear it themselves. Without that
    // the landing rule would interfere, as the row taking InAir to Run shows.
    const std::vector<Case> cases = {
        {"Idle", {{"Start", 1}}, "Run"},
        {"Run", {{"OnGround", 0}}, "InAir"},
        {"Run", {{"OnGround", 0}, {"isJumped", 1}}, "Jump Loop"},
        {"Jump Loop", {{"OnGround", 0}, {"YVelocity", -3}}, "InAir"},
        {"InAir", {{"OnGround", 1}}, "Run"},
        {"Jump Start", {{"OnGround", 0}, {"JumpType", 1}}, "Double Jump"},
        {"Jump Start", {{"OnGround", 0}}, "Jump Loop"},
        {"InAir", {{"OnGround", 0}, {"OnWall", 1}, {"YVelocity", -1}}, "Wall Slide"},
        {"Wall Slide", {{"OnGround", 0}, {"OnWall", 0}}, "InAir"},
        {"Slide Start", {{"isSliding", 1}}, "Slide Loop"},
        {"Slide Loop", {{"isSliding", 0}}, "Run"},
        {"Run", {{"Motion", 1}}, "Motion"},
        {"Motion", {{"Motion", 1}}, "Run"},
        {"Zipline", {{"Dance", 1}}, "Dance Tree"},
        // A ride flag the reset leaves set must not pull a waiting or dancing racer into the ride pose.
        {"Idle", {{"OnAirBoots", 1}}, "Idle"},
        {"Dance Tree", {{"OnAirBoots", 1}}, "Dance Tree"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.expected);
        auto m = RacerIn(c.from);
        for (auto& [name, value] : c.set) Set(m, name, value);
        // Half a second covers rows that wait for a state to end, such as Jump Start with its 0.4
        // s, and gives the two "stays put" rows time to go wrong. The Motion rows do not bounce
        // back within it, because the first transition consumes the trigger.
        Advance(m, 0.5f);
        EXPECT_EQ(m.CurrentState(), c.expected);
    }

    for (auto [flag, state] : {std::pair{"OnSwing", "Swing Loop"}, std::pair{"OnRope", "Rope"},
                               std::pair{"OnPole", "Pole"}, std::pair{"OnLadder", "Ladder"},
                               std::pair{"OnZipline", "Zipline"}, std::pair{"OnAirBoots", "AirBoots"}}) {
        SCOPED_TRACE(flag);
        for (const char* from : {"Run", "InAir", "Wall Slide", "Slide Loop"}) {
            auto m = RacerIn(from);
            m.SetBool(flag, true);
            // A single step must be enough: getting on a ride may not wait for the running,
            // falling or sliding pose to finish.
            m.Update(kFrame);
            EXPECT_EQ(m.CurrentState(), state) << "from " << from;
        }
        // The way out needs a machine that is already riding. With the ride flag down and no
        // ground underneath, one update has to give InAir.
        auto m = RacerIn(state);
        m.SetBool("OnGround", false);
        m.SetBool(flag, false);
        m.Update(kFrame);
        EXPECT_EQ(m.CurrentState(), "InAir");
    }
}

TEST(AnimatorStateMachine, TransitionRules) {
    // Three transitions test "Go", so their order and extra conditions decide who gets it. With
    // Hold false the Any entry fails, and from A the entry to B stands before the one to C, so
    // "Go" alone leads to B.
    auto c = Inline(R"({
      "parameters": [{"name": "Go", "kind": "trigger"}, {"name": "Hold", "kind": "bool"},
                     {"name": "Level", "kind": "int", "default": 2}],
      "defaultState": "A",
      "states": [{"name": "A", "pose": "Idle", "duration": 1, "loop": true},
                 {"name": "B", "pose": "Run", "duration": 1, "loop": true},
                 {"name": "C", "pose": "Jump", "duration": 1, "loop": true}],
      "transitions": [
        {"from": "Any", "to": "C", "conditions": [{"parameter": "Go", "op": "if"}, {"parameter": "Hold", "op": "if"},
                                                   {"parameter": "Level", "op": "equals", "threshold": 2}]},
        {"from": "A", "to": "B", "conditions": [{"parameter": "Go", "op": "if"}]},
        {"from": "A", "to": "C", "conditions": [{"parameter": "Go", "op": "if"}]},
        {"from": "B", "to": "A", "hasExitTime": true, "exitTime": 0.5},
        {"from": "C", "to": "A", "conditions": [{"parameter": "Hold", "op": "ifNot"}]}
      ]})");
    ASSERT_NE(c, nullptr);
    AnimatorStateMachine m(c);
    EXPECT_TRUE(m.IsInState("A"));

    // Only the first matching transition in file order fires, and it consumes its trigger.
    m.SetTrigger("Go");
    m.Update(0.1f);
    EXPECT_TRUE(m.IsInState("B"));
    EXPECT_FALSE(m.GetBool("Go"));

    // Exit time: B leaves once half a pass is behind it, not before.
    m.Update(0.4f);
    EXPECT_TRUE(m.IsInState("B"));
    // Transitions are checked before the step's time is added. The step that entered B gave it 0.1
    // and the next 0.4, so B reached 0.5 only after its last check; this update finds the exit
    // time met and leaves.
    m.Update(0.2f);
    EXPECT_TRUE(m.IsInState("A"));

    // Any transitions come first, and need every condition.
    m.Play("B");
    m.SetBool("Hold", true);
    // Two of the three Any conditions hold now, but Level is 3 and not 2. B has only 0.1 s behind
    // it after the next step, so its own exit at 0.5 cannot blur the result.
    m.SetInteger("Level", 3);
    m.SetTrigger("Go");
    m.Update(0.1f);
    EXPECT_TRUE(m.IsInState("B"));
    EXPECT_TRUE(m.GetBool("Go"));  // nothing from B tests it: held
    m.SetInteger("Level", 2);
    m.Update(0.1f);
    EXPECT_TRUE(m.IsInState("C"));

    // An Any transition into the current state needs canTransitionToSelf: the trigger stays pending.
    m.SetTrigger("Go");
    Advance(m, 1.0f);
    EXPECT_TRUE(m.IsInState("C"));
    EXPECT_TRUE(m.GetBool("Go"));
    // Cleared before Hold is lowered, because C then returns to A, where a pending "Go" would
    // carry the machine on to B.
    m.ResetTrigger("Go");
    m.SetBool("Hold", false);
    m.Update(0.1f);
    EXPECT_TRUE(m.IsInState("A"));
    m.Update(0.1f);
    EXPECT_TRUE(m.IsInState("A"));  // the reset trigger does not fire A -> B
}

TEST(AnimatorStateMachine, ExitCallbacksFireOncePerLeave) {
    ASSERT_NE(animtest::RacerController(), nullptr) << animtest::LoadError();
    auto m = RacerIn("Run");
    int exits = 0, enters = 0;
    EXPECT_TRUE(m.AddStateExitCallback("Motion", [&] { ++exits; }));
    EXPECT_TRUE(m.AddStateEnterCallback("Motion", [&] { ++enters; }));

    m.SetTrigger("Motion");
    Advance(m, 2.5f);  // several loops of the motion do not count as leaving it
    EXPECT_TRUE(m.IsInState("Motion"));
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 0);
    m.SetTrigger("Motion");
    m.Update(kFrame);
    EXPECT_TRUE(m.IsInState("Run"));
    EXPECT_EQ(exits, 1);
    Advance(m, 1.0f);
    EXPECT_EQ(exits, 1);

    m.Play("Motion");
    // The arguments after the name are the layer and the normalized time, so 0.5 puts the state
    // halfway through its pass without an Update.
    m.Play("Motion", 0, 0.5f);  // replaying the current state moves its time, it does not leave it
    EXPECT_FLOAT_EQ(m.NormalizedTime(), 0.5f);
    EXPECT_EQ(exits, 1);
    // Play runs the callbacks itself, before any Update. The second enter counted below comes from
    // the first Play of Motion, not from the replay.
    m.Play("Idle");
    EXPECT_EQ(exits, 2);
    EXPECT_EQ(enters, 2);

    // A callback may play another state; the machine stays consistent.
    m.AddStateExitCallback("Idle", [&] { m.Play("Finish"); });
    // Start takes Idle towards Run, and leaving Idle runs the callback in the middle of that
    // change. The state played from inside the callback must win, so the result is Finish and not
    // Run.
    m.SetTrigger("Start");
    m.Update(kFrame);
    EXPECT_TRUE(m.IsInState("Finish"));
}

TEST(AnimatorStateMachine, RootMotionFollowsTheCurve) {
    auto c = animtest::RacerController();
    ASSERT_NE(c, nullptr) << animtest::LoadError();
    const AnimatorState& motion = c->States()[c->FindState("Motion")];
    // Expected distances are taken from the graph's own curve, so retuning the motion needs no new
    // numbers here.
    const Vector2 end = motion.RootMotionAt(1.0) - motion.RootMotionAt(0.0);
    EXPECT_GT(end.x, 0.0f);

    struct Case {
        const char* what;
        bool applyRootMotion;
        Vector3 heading;
        float seconds;
        Vector3 expected;
    };
    // Only the sign of the heading's x matters, not its length: -3 gives -end.x and not three
    // times that. Two and a half passes add two whole offsets and the curve's value at 0.5.
    const std::vector<Case> cases = {
        {"one pass", true, {1, 0, 0}, 1.0f, {end.x, end.y, 0}},
        {"one pass heading back, heading's y ignored", true, {-3, 2, 0}, 1.0f, {-end.x, end.y, 0}},
        {"two and a half passes",
         true,
         {1, 0, 0},
         2.5f,
         {2 * end.x + motion.RootMotionAt(0.5).x, 2 * end.y + motion.RootMotionAt(0.5).y, 0}},
        {"root motion off", false, {1, 0, 0}, 1.0f, {0, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto m = RacerIn("Run");
        m.applyRootMotion = k.applyRootMotion;
        m.SetRootMotionForward(k.heading);
        // A zero vector has no direction, so the heading set just before must survive it.
        m.SetRootMotionForward({0, 0, 0});  // ignored
        Vector3 hooked, applied;
        float highest = 0.0f;
        m.SetTrigger("Motion");
        // The update that takes the trigger already moves Motion by its full step, so 60 updates
        // make exactly one 1 s pass.
        for (int i = 0; i < std::lround(k.seconds * 60.0f); ++i) {
            m.Update(1.0f / 60.0f);
            // The delta covers one update, so it is summed after each step to get the whole
            // displacement.
            applied += m.RootMotionDelta();
            // The peak is kept apart because the final offset does not show how high the racer
            // went on the way.
            highest = std::max(highest, applied.y);
        }
        EXPECT_NEAR(applied.x, k.expected.x, 1e-3f);
        EXPECT_NEAR(applied.y, k.expected.y, 1e-3f);
        EXPECT_NEAR(applied.z, 0.0f, 1e-6f);
        if (k.applyRootMotion) {
            EXPECT_GT(highest, 1.5f);  // clears a 1.5-high obstacle
        }

        // Leaving the state moves nothing more; the hook sees the same deltas.
        m.SetTrigger("Motion");
        // Installed after the first run, so hooked starts from zero and sees just the leaving step
        // and the half pass that follows.
        m.OnAnimatorMove = [&](Vector3 d) { hooked += d; };
        m.Update(1.0f / 60.0f);
        EXPECT_TRUE(m.IsInState("Run"));
        EXPECT_EQ(m.RootMotionDelta(), Vector3::zero());
        EXPECT_EQ(hooked, Vector3::zero());
        m.SetTrigger("Motion");
        // 30 steps of 1/60 s are half a pass, so the hook's sum is compared with the curve at 0.5,
        // mirrored when the heading points back.
        Advance(m, 0.5f, 1.0f / 60.0f);
        EXPECT_NEAR(hooked.x, k.applyRootMotion ? motion.RootMotionAt(0.5).x * (k.heading.x < 0 ? -1 : 1) : 0,
                    1e-3f);
    }
}

TEST(AnimatorStateMachine, ParametersAndBadNames) {
    ASSERT_NE(animtest::RacerController(), nullptr) << animtest::LoadError();
    LogCapture log;
    auto m = RacerIn("Run");
    m.SetBool("isSliding", true);
    EXPECT_TRUE(m.GetBool("isSliding"));
    m.SetBool("isSliding", false);
    EXPECT_FALSE(m.GetBool("isSliding"));
    m.SetInteger("PoleType", 1);
    EXPECT_EQ(m.GetInteger("PoleType"), 1);
    m.SetFloat("YVelocity", -2.5f);
    EXPECT_EQ(m.GetFloat("YVelocity"), -2.5f);

    for (int i = 0; i < 3; ++i) {
        m.SetBool("isSlidng", true);
        m.SetFloat("OnGround", 1.0f);  // wrong kind: ignored
        EXPECT_FALSE(m.GetBool("isSlidng"));
        EXPECT_FALSE(m.Play("Vault"));
        // Idle is a valid state, so this call is refused for its layer alone.
        EXPECT_FALSE(m.Play("Idle", 1));
    }
    EXPECT_TRUE(m.GetBool("OnGround"));
    EXPECT_TRUE(m.IsInState("Run"));
    // Six calls used this name, three setting and three reading, yet one message is expected: a
    // bad name is reported once, so a mistake made each frame does not flood the log.
    EXPECT_EQ(log.Count("\"isSlidng\""), 1);
    EXPECT_EQ(log.Count("\"OnGround\""), 1);
    EXPECT_EQ(log.Count("\"Vault\""), 1);
    EXPECT_EQ(log.Count("layer 1"), 1);

    // Without a controller every call is harmless.
    AnimatorStateMachine inert(nullptr);
    inert.SetTrigger("Start");
    inert.Update(kFrame);
    EXPECT_FALSE(inert.Play("Idle"));
    EXPECT_EQ(inert.CurrentState(), "");
    EXPECT_EQ(inert.RootMotionDelta(), Vector3::zero());
}

TEST(AnimatorStateMachine, TimeAndPose) {
    ASSERT_NE(animtest::RacerController(), nullptr) << animtest::LoadError();
    // Run is a 0.6 s cycle scaled by "SpeedMultiplier".
    auto m = RacerIn("Run");
    m.SetFloat("SpeedMultiplier", 2.0f);
    Advance(m, 0.45f, 0.01f);
    // 0.45 s at double speed is 0.9 s of Run, and 0.9 / 0.6 = 1.5 passes. NormalizedTime keeps the
    // whole passes, while the pose's phase below is just the fraction, 0.5.
    EXPECT_NEAR(m.NormalizedTime(), 1.5f, 1e-3f);
    AnimatorPose pose = m.Pose();
    EXPECT_EQ(pose.kind, PoseKind::Run);
    EXPECT_NEAR(pose.phase, 0.5f, 1e-3f);
    // Multiplying time by NaN would make it NaN for good, so the state has to stand still while
    // the speed is not a number.
    m.SetFloat("SpeedMultiplier", std::nanf(""));
    Advance(m, 0.2f);
    EXPECT_NEAR(m.NormalizedTime(), 1.5f, 1e-3f);  // held, not poisoned

    // A one-shot state holds its last pose; a cross-fade reports the pose being left.
    auto j = RacerIn("Jump Start");
    j.SetBool("OnGround", false);
    Advance(j, 0.38f);
    // Jump Start lasts 0.4 s, and 0.38 / 0.4 = 0.95.
    EXPECT_NEAR(j.Pose().phase, 0.95f, 1e-3f);
    // The first step passes the 0.4 s end, where the phase stays at 1. The second takes the exit
    // and spends its own 0.04 s on the fade, leaving 1 - 0.04 / 0.1 = 0.6 of the old pose.
    j.Update(0.04f);
    j.Update(0.04f);  // exit time reached: into Jump Loop with a 0.1 s fade
    pose = j.Pose();
    EXPECT_TRUE(j.IsInState("Jump Loop"));
    EXPECT_EQ(pose.previousKind, PoseKind::Jump);
    EXPECT_NEAR(pose.previousPhase, 1.0f, 1e-6f);
    EXPECT_NEAR(pose.previousWeight, 0.6f, 1e-3f);

    auto d = RacerIn("Idle");
    // The float parameter picks the variant, which the pose reports as a whole number.
    d.SetFloat("DanceType", 2.0f);
    d.SetTrigger("Dance");
    d.Update(kFrame);
    EXPECT_EQ(d.Pose().kind, PoseKind::Dance);
    EXPECT_EQ(d.Pose().variant, 2);
    EXPECT_EQ(PoseKindName(PoseKind::WallSlide), "WallSlide");
    EXPECT_EQ(ParsePoseKind("AirBoots"), PoseKind::AirBoots);
}
