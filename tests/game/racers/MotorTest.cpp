// The motor, the probes and the jumps on small fixture levels.
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/physics/Physics.h"
#include "game/racers/AIPlayerNew.h"
#include "game/racers/StateManager.h"
#include "game/racers/RacerTestSupport.h"

using engine::Vector3;

namespace {
// Runs a racer through small fixture levels and checks the speed, state, gravity and animation
// parameters that its motor produces. The level has to be loaded before the racer is looked up,
// and the race events have to be raised before it will run or jump. Some tests then step whole
// frames and watch what comes out. Others write the state, velocity or time stamps by hand and
// call a single method, so that no physics step comes between the set-up and the check.
float Anim(Controller* c, const char* name) { return c->GetCurrentAnim()->GetFloat(name); }
bool AnimBool(Controller* c, const char* name) { return c->GetCurrentAnim()->GetBool(name); }
}  // namespace

TEST_F(RacerTest, RunSpeedEasesTowardMoveSpeedByThreePointThreePerSecond) {
    LoadFixture("flat.json");
    StartRace();
    Controller* c = Racer();
    ASSERT_NE(c, nullptr);
    const float k = 3.3f * engine::Time::fixedDeltaTime;
    // Physics steps are counted rather than derived from frames, since a frame need not contain
    // exactly one step.
    int steps0 = engine::Physics::StepCount();
    Frame(30);
    int n = engine::Physics::StepCount() - steps0;
    ASSERT_GT(n, 20);
    // Each step closes the share k of the remaining distance to the target, so (1 - k)^n of it is
    // left after n steps. With k = 0.05 and n = 30 that leaves about 0.21, a speed near 79% of
    // moveSpeed.
    float expected = c->moveSpeed * (1.0f - std::pow(1.0f - k, static_cast<float>(n)));
    EXPECT_NEAR(Velocity(c).x, expected, 0.05f);
    EXPECT_EQ(Velocity(c).z, 0.0f);
    EXPECT_NEAR(Position(c).z, 0.0f, 1e-4f);
    // A speed multiplier moves the target, not the rate.
    c->SetSpeedMultiplier(2);
    float before = Velocity(c).x;
    steps0 = engine::Physics::StepCount();
    Frame(1);
    // The formula below describes a single step, so the check is made only if this frame ran
    // exactly one.
    if (engine::Physics::StepCount() - steps0 == 1) {
        EXPECT_NEAR(Velocity(c).x, before + (2 * c->moveSpeed - before) * k, 1e-3f);
    }
    EXPECT_EQ(c->GetState(), PlayerState::OnGround);
    EXPECT_NEAR(Anim(c, "SpeedMultiplier"), std::fabs(Velocity(c).x / c->moveSpeed), 1e-4f);
}

TEST_F(RacerTest, SpeedMultiplierParameterIsOneStandingAndPositiveRunningBack) {
    LoadFixture("flat.json");
    StartRace();
    Controller* c = Racer();
    c->SetMoveDirection(Vector3::zero());
    Frame(10);
    c->ResetVelocity();
    // Called directly, so the parameter is worked out from the zeroed velocity before a frame can
    // change it. The plain speed ratio would give 0 here; standing still has to give 1.
    c->Update();
    EXPECT_EQ(Anim(c, "SpeedMultiplier"), 1.0f);
    c->SetMoveDirection({-1, 0, 0});
    Frame(20);
    EXPECT_LT(Velocity(c).x, 0.0f);
    // The velocity is negative but the parameter is its magnitude over moveSpeed, so it stays
    // above zero.
    EXPECT_GT(Anim(c, "SpeedMultiplier"), 0.0f);
}

// One table over the gap: what each press pattern does to the arc.
TEST_F(RacerTest, JumpTableOverTheGap) {
    struct Case {
        const char* name;
        bool computer;
        std::vector<int> pressFrames;  // frames after the start at which the racer is asked to jump
        // One entry for each press, in the same order. The whole list is compared, so a press that
        // was never made fails the row as well.
        std::vector<bool> accepted;
        float minApex, maxApex;  // height above the start
        bool clearsGap;
    };
    const std::vector<Case> cases = {
        {"no press falls into the pit", false, {}, {}, -0.1f, 0.1f, false},
        {"one jump clears the gap", false, {48}, {true}, 2.5f, 3.1f, true},
        {"air jump at the top reaches about 4.5", false, {48, 70}, {true, true}, 4.2f, 4.9f, true},
        {"a third press is refused", false, {48, 60, 72}, {true, true, false}, 3.5f, 4.9f, true},
        {"a computer racer has no air jump", true, {48, 70}, {true, false}, 2.5f, 3.1f, true},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Every row starts from a new set-up and a newly loaded level, so the racer is looked up
        // again too.
        SetUp();
        LoadFixture("gap.json");
        Controller* c = Racer();
        StartRace();
        // What a computer racer has until its AI switches the air jump on.
        if (tc.computer) c->SetDoubleJump(false);
        const float y0 = Position(c).y;
        float apex = y0;
        size_t next = 0;
        std::vector<bool> results;
        for (int f = 0; f < 240; ++f) {
            // The press comes before the frame is stepped. The frames in a row must ascend: a
            // number already passed would never match, and it would hold back the presses behind
            // it.
            if (next < tc.pressFrames.size() && f == tc.pressFrames[next]) {
                results.push_back(c->Jump());
                ++next;
            }
            Frame();
            // The apex starts at y0, so a racer that only falls reports a height of 0, inside the
            // first row's range of -0.1 to 0.1.
            apex = std::max(apex, Position(c).y);
        }
        EXPECT_EQ(results, tc.accepted);
        EXPECT_GE(apex - y0, tc.minApex);
        EXPECT_LE(apex - y0, tc.maxApex);
        if (tc.clearsGap) {
            EXPECT_GT(Position(c).x, 10.5f);
            EXPECT_NEAR(Position(c).y, y0, 0.1f);
            EXPECT_EQ(c->GetState(), PlayerState::OnGround);
        } else {
            EXPECT_LT(Position(c).y, -4.0f);
        }
    }
}

TEST_F(RacerTest, ATapMakesOnlyTheHumanRacerJumpAndOnlyWhileRacing) {
    LoadFixture("flat.json");
    Frame();
    Controller* human = Racer("Player");
    Controller* ai = Racer("AIPlayer");
    ASSERT_TRUE(human && ai);
    for (Controller* c : {human, ai}) c->SetActivePlayer();
    // Only the level event is raised here, not the start event that StartRace would add, which
    // keeps both racers in the countdown.
    GameManager::LevelCreatedEvent.Invoke(TheLevel());
    // Frozen in the countdown: a tap changes nothing and the body does not move.
    Tap();
    Frame(20);
    EXPECT_EQ(Velocity(human).y, 0.0f);
    EXPECT_FALSE(human->Jump());
    Vector3 p = Position(human);
    GameManager::GameStartedEvent.Invoke(TheLevel());
    Frame(10);
    EXPECT_GT(Position(human).x, p.x);  // running at GO
    Tap();
    Frame(6);
    EXPECT_GT(Velocity(human).y, 5.0f);
    EXPECT_EQ(ai->GetState(), PlayerState::OnGround);
    EXPECT_NEAR(Velocity(ai).y, 0.0f, 0.5f);
    // Shows that the computer racer was being updated, so its staying on the ground is not just
    // idleness.
    EXPECT_GT(ai->GetComponent<AIPlayerNew>()->updates, 10);
    // The two started at one point and ran through each other.
    EXPECT_NEAR(Position(ai).y, 1.0f, 0.1f);
}

TEST_F(RacerTest, WallJumpClimbsTheChimney) {
    LoadFixture("chimney.json");
    StartRace();
    Controller* c = Racer();
    bool sawClimbUp = false, reversed = false;
    Vector3 dir0 = c->GetMoveDirection();
    float top = 0;
    // At most 300 frames, five seconds at 60 Hz; the loop ends early once the racer is over the
    // right-hand side and above 8.5.
    for (int f = 0; f < 300; ++f) {
        PlayerState s = c->GetState();
        if (s == PlayerState::ClimbingUp) sawClimbUp = true;
        // Press whenever the racer is on a wall (or on the floor against it) and the last jump is old.
        if ((s == PlayerState::ClimbingUp || s == PlayerState::ClimbingDown ||
             (s == PlayerState::OnGround && f > 10)) &&
            engine::Time::time - c->GetLastJumpTime() > 0.15f) {
            Vector3 before = c->GetMoveDirection();
            c->Jump();
            // A jump off a wall must turn the direction into its exact opposite. Jumps from the
            // floor are left out, as they are not wall jumps.
            if (s != PlayerState::OnGround && c->GetMoveDirection() == -before) reversed = true;
        }
        Frame();
        top = std::max(top, Position(c).y);
        if (Position(c).x > 5 && Position(c).y > 8.5f) break;
    }
    EXPECT_TRUE(sawClimbUp);
    EXPECT_TRUE(reversed);
    EXPECT_GT(top, 8.5f);
    EXPECT_TRUE(RunUntil([&] { return c->GetState() == PlayerState::OnGround && Position(c).x > 4.5f; }, 200));
    EXPECT_NEAR(Position(c).y, 9.0f, 0.15f);
    (void)dir0;
}

TEST_F(RacerTest, WallSlideGrowsTheClimbGravityAndLandingReverses) {
    LoadFixture("wall.json");
    StartRace();
    Controller* c = Racer();
    // Has to exist before the jump, so that it catches the message the jump logs.
    engine::LogCapture log;
    // Run into the wall and stand against it.
    ASSERT_TRUE(RunUntil([&] { return Position(c).x > 4.3f && std::fabs(Velocity(c).x) < 0.5f; }, 200));
    // Against a wall at head height the jump goes straight up.
    ASSERT_TRUE(c->Jump());
    EXPECT_TRUE(log.Contains("stopeed"));
    EXPECT_EQ(Velocity(c).x, 0.0f);
    ASSERT_TRUE(RunUntil([&] { return c->GetState() == PlayerState::ClimbingUp; }, 30));
    EXPECT_FALSE(AnimBool(c, "OnWall"));
    // On the way up the ordinary gravity still applies; climbGravity takes over only once the
    // racer slides down.
    EXPECT_EQ(c->GetCurrentGravity(), c->gravity);
    ASSERT_TRUE(RunUntil([&] { return c->GetState() == PlayerState::ClimbingDown; }, 120));
    float start = c->climbStartTime;
    EXPECT_TRUE(RunUntil([&] { return AnimBool(c, "OnWall"); }, 60));
    // The OnWall flag is expected only when the racer is already sinking faster than 0.35, not as
    // soon as ClimbingDown begins.
    EXPECT_LT(Velocity(c).y, -0.35f);
    // The pull grows linearly: climbGravity at the start, twice it 0.5 s in.
    float t = engine::Time::time - start;
    EXPECT_NEAR(c->GetCurrentGravity(), c->climbGravity * (1 + 2 * t), 1e-3f);
    // Moving the start time back tests the half-second value without waiting for it: 1 + 2 * 0.5 =
    // 2. The real start is put back afterwards, so the slide goes on with its own pull.
    c->climbStartTime = engine::Time::time - 0.5f;
    EXPECT_NEAR(c->GetCurrentGravity(), 2 * c->climbGravity, 1e-3f);
    c->climbStartTime = start;
    ASSERT_TRUE(RunUntil([&] { return c->GetState() == PlayerState::OnGround; }, 300));
    EXPECT_EQ(c->GetMoveDirection(), Vector3(-1, 0, 0));
    Frame(30);
    EXPECT_LT(Velocity(c).x, -2.0f);
}

TEST_F(RacerTest, FirstWallTouchDampsTheRiseOnce) {
    LoadFixture("flat.json");
    StartRace();
    Controller* c = Racer();
    struct Case {
        PlayerState state;
        // Only an airborne racer whose jump is old enough is damped: at 0.5 s a rise of 10 becomes
        // 4, at 0.1 s it stays 10. A racer already in ClimbingUp has had its first touch and keeps
        // its speed.
        float sinceJump;
        float expectedVy;
    } cases[] = {{PlayerState::OnAir, 0.5f, 4.0f}, {PlayerState::OnAir, 0.1f, 10.0f}, {PlayerState::ClimbingUp, 0.5f, 10.0f}};
    for (auto& tc : cases) {
        c->UpdateState(tc.state);
        c->lastJumpTime = engine::Time::time - tc.sinceJump;
        c->GetRigidbody()->SetVelocity({3, 10, 0});
        // No frame runs between setting the velocity and reading it, so gravity has no share in
        // the result. The sideways speed must come through unchanged.
        c->CheckFirstTouch();
        EXPECT_NEAR(Velocity(c).y, tc.expectedVy, 1e-4f);
        EXPECT_EQ(Velocity(c).x, 3.0f);
    }
}

TEST_F(RacerTest, RunningOffAnEdgeIsNotAJump) {
    LoadFixture("gap.json");
    StartRace();
    Controller* c = Racer();
    // Nothing has called Jump, so the racer can only have become airborne by leaving the edge.
    ASSERT_TRUE(RunUntil([&] { return c->GetState() == PlayerState::OnAir; }, 200));
    EXPECT_FALSE(AnimBool(c, "isJumped"));
    SetUp();
    LoadFixture("gap.json");
    StartRace();
    c = Racer();
    Frame(20);
    c->Jump();
    // The limit of 20 frames ties the change to OnAir to the jump just made, not to the edge
    // further on.
    ASSERT_TRUE(RunUntil([&] { return c->GetState() == PlayerState::OnAir; }, 20));
    EXPECT_TRUE(AnimBool(c, "isJumped"));
}

TEST_F(RacerTest, DisabledDriveReturnsOnlyOnceSettledAfterTheLastDisable) {
    LoadFixture("flat.json");
    StartRace();
    Controller* c = Racer();
    Frame(30);
    c->UpdateState(PlayerState::OnAir);
    c->DisableMoveForce();
    Frame(3);
    // A second call while the first still holds replaces the gravity and starts the wait again, so
    // the time is measured from here.
    c->DisableMoveForce(25);
    float second = engine::Time::time;
    EXPECT_EQ(c->disabledMoveGravity, 25.0f);
    // Grounded again at once, but the drive waits 0.1 s after the second call.
    Frame(2);
    EXPECT_TRUE(c->moveForceDisabled);
    ASSERT_TRUE(RunUntil([&] { return !c->moveForceDisabled; }, 30));
    EXPECT_GT(engine::Time::time - second, 0.1f);
    // A ride counts as settled too.
    c->DisableMoveForce();
    // The state is set by hand, without a ladder, because only the state matters for giving the
    // drive back.
    c->UpdateState(PlayerState::OnLadder);
    EXPECT_TRUE(RunUntil([&] { return !c->moveForceDisabled; }, 30));
}

TEST_F(RacerTest, CanJumpFollowsTheStateAndTheAirJump) {
    LoadFixture("flat.json");
    Controller* c = Racer();
    // On the ground or on a wall the air jump does not matter, even when it is off and already
    // used. In the air it must be on and unused. On a zipline the answer is no, although an air
    // jump would be available.
    struct Case {
        PlayerState s;
        bool doubleJump, doubleJumped, expected;
    } cases[] = {{PlayerState::OnGround, false, true, true},     {PlayerState::OnZipline, true, false, false},
                 {PlayerState::OnAir, false, false, false},     {PlayerState::OnAir, true, true, false},
                 {PlayerState::OnAir, true, false, true},       {PlayerState::ClimbingDown, false, true, true}};
    for (auto& tc : cases) {
        c->UpdateState(tc.s);
        c->SetDoubleJump(tc.doubleJump);
        c->SetDoubleJumpState(tc.doubleJumped);
        // Read straight after the three setters, with no frame between, so the probes cannot
        // replace the state under test.
        EXPECT_EQ(c->CanJump(), tc.expected) << ToString(tc.s);
    }
}
