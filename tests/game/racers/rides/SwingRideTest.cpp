// The swing ride on the swing course: the gap block at x 20, its pivot at (23, 9) with the bar 4.5
// below, stepped frame by frame in the real physics world with the racer template's settings.
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorStateMachine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/props/Swing.h"
#include "game/racers/AIPlayerNew.h"
#include "game/racers/CharacterBase.h"
#include "game/racers/RacerTestSupport.h"
#include "game/racers/rides/SwingControl.h"

using engine::Vector3;

namespace {
constexpr float kFrame = 1.0f / 60;
const Vector3 kPivot{23, 9, 0};
constexpr float kEdge = 20;     // the run-up ends here
constexpr float kFarSide = 28;  // the landing platform starts here
}  // namespace

class SwingRideTest : public RacerTest {
protected:
    Controller* racer = nullptr;
    SwingControl* control = nullptr;
    Swing* bar = nullptr;
    SwingRotate* pivot = nullptr;

    void SetUp() override {
        RacerTest::SetUp();
        LoadFixture("rides/swing.json");
        LoadFixture("rides/swing-racers.json");
        StartRace();
        racer = Racer();
        ASSERT_NE(racer, nullptr);
        control = racer->GetComponent<SwingControl>();
        bar = engine::Engine::FindObjectOfType<Swing>();
        pivot = engine::Engine::FindObjectOfType<SwingRotate>(true);
        ASSERT_TRUE(control && bar && pivot);
    }
    // Racing, free and in the air at p, still, with no last platform.
    void HoldAt(const Vector3& p, PlayerState s = PlayerState::OnAir) {
        PlaceFree(racer, p, s);
    }
    // The run-up and a tap at the edge: up into the bar.
    void JumpIntoTheBar() {
        ASSERT_TRUE(RunUntil([&] { return Position(racer).x >= kEdge - 0.9f; }, 300));
        Tap();
        ASSERT_TRUE(RunUntil([&] { return OnSwing(); }, 60));
    }
    bool OnSwing() const { return racer->GetState() == PlayerState::OnSwing; }
    // Frames until the physics has stepped once: pending impulses have acted.
    static void StepOnce() {
        const int steps = engine::Physics::StepCount();
        while (engine::Physics::StepCount() == steps) Frame();
    }
    Vector3 BarAt() const { return bar->transform().position(); }
    engine::AnimatorStateMachine& Anim() const { return racer->GetCurrentAnim()->Machine(); }
    float R() const { return (bar->GetSwingPosition() + 1) / 2; }
};

TEST_F(SwingRideTest, GrabSpinsTheRacerToTheBackEndThenItHangsAndLeapsOffOnATap) {
    ASSERT_TRUE(RunUntil([&] { return Position(racer).x >= kEdge - 0.9f; }, 300));
    Tap();
    Frame();
    racer->SetDoubleJumpState(true);  // spent in the air: the swing gives it back
    ASSERT_TRUE(RunUntil([&] { return OnSwing(); }, 60));

    // The grab: still, its double jump back, the swing as its last prop, the pendulum switched on.
    EXPECT_EQ(Velocity(racer), Vector3::zero());
    EXPECT_TRUE(racer->GetAnimBool("OnSwing"));
    EXPECT_FALSE(racer->IsDoubleJumped());
    EXPECT_EQ(racer->GetLastPlatform(), bar);
    EXPECT_TRUE(pivot->enabled());
    EXPECT_EQ(control->exitForce, Vector3(7, 11, 0));
    EXPECT_EQ(control->exitGravity, 30.0f);
    // The bar is ahead of the racer and the racers leave toward +x: from 90 a 30 degree spin, done
    // as the pendulum reaches its back end, -60.
    EXPECT_FLOAT_EQ(control->spinStart, 90);
    EXPECT_FLOAT_EQ(control->spinAngle, 30);
    EXPECT_EQ(control->spinStop.stopAngle, -60.0f);
    EXPECT_FALSE(control->spinSynced);
    Vector3 model = racer->activeCharacter->transform().localEulerAngles();
    EXPECT_NEAR(model.x, 360 - 22, 0.01f);
    EXPECT_NEAR(model.y, 90, 0.01f);

    // The spin: the racer turns round the bar at arm's length, head toward it.
    int spinFrames = 0;
    while (!control->Hanging() && spinFrames < 200) {
        Frame();
        ++spinFrames;
        if (control->Hanging()) break;
        Vector3 d = BarAt() - Position(racer);
        // The spin places the racer before the pivot takes its step of the frame.
        EXPECT_NEAR(d.magnitude(), control->swingSpinOffset.magnitude(), 0.1f);
        Vector3 up = racer->transform().up();
        EXPECT_GT(Vector3::Dot(up, d.normalized()), 0.99f);
    }
    ASSERT_TRUE(control->Hanging());
    EXPECT_NEAR(spinFrames * kFrame, control->spinStop.stopTime, 3 * kFrame);
    EXPECT_NEAR(pivot->PresentAngle(), -60, 2.5f);

    // Hanging below the moving bar, the animation following the swing.
    Frame();
    for (int i = 0; i < 80; ++i) {
        Frame();
        SCOPED_TRACE(i);
        Vector3 want = BarAt() + control->swingLoopOffset + control->moveOffset * R();
        EXPECT_LT((Position(racer) - want).magnitude(), 1e-3f);
        EXPECT_TRUE(Anim().IsInState("Swing Loop"));
        EXPECT_NEAR(Anim().NormalizedTime(), R(), 1e-4f);
    }
    ASSERT_TRUE(RunUntil([&] { return R() > 0.8f; }, 200));
    ASSERT_TRUE(OnSwing());

    // The tap: off at depth 0, upright, the drive off with the swing's down force, the exit impulse.
    Tap();
    Frame();
    EXPECT_EQ(racer->GetState(), PlayerState::OnAir);
    EXPECT_FALSE(racer->GetAnimBool("OnSwing"));
    EXPECT_EQ(Position(racer).z, 0.0f);
    StepOnce();
    EXPECT_NEAR(Vector3::Dot(racer->transform().up(), Vector3::up()), 1, 1e-5f);
    EXPECT_TRUE(racer->moveForceDisabled);
    EXPECT_EQ(racer->disabledMoveGravity, 30.0f);
    EXPECT_EQ(racer->GetMoveDirection(), Vector3(1, 0, 0));
    EXPECT_FLOAT_EQ(Velocity(racer).x, 7);
    EXPECT_GT(Velocity(racer).y, 11 - 30 * 2 * kFrame - 0.01f);
    EXPECT_LE(Velocity(racer).y, 11.0f);
    // Still inside the bar's trigger, the racer is not taken again before it lands; then across.
    bool retaken = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            retaken |= OnSwing();
            return racer->GetState() == PlayerState::OnGround;
        },
        200));
    EXPECT_FALSE(retaken);
    EXPECT_GT(Position(racer).x, kFarSide);
    Frame(5);
    EXPECT_FALSE(racer->moveForceDisabled);
    EXPECT_EQ(racer->GetLastPlatform(), nullptr);
}

// Grabbed from the far side the spin is 210 degrees, too fast for the quarter swing left: it waits
// one more full swing, and "Swing Loop" follows the swing meanwhile.
TEST_F(SwingRideTest, ASpinTooFastForTheSwingWaitsOneMoreFullSwing) {
    const Vector3 at = BarAt() + Vector3(0.6f, -0.5f, 0);
    HoldAt(at);
    const SwingStopData expected = bar->GetStopData();
    ASSERT_GT(expected.fullSwingTime, 3.0f);
    ASSERT_TRUE(RunUntil([&] { return OnSwing(); }, 5));
    EXPECT_FLOAT_EQ(control->spinStart, 270);
    EXPECT_FLOAT_EQ(control->spinAngle, 210);
    EXPECT_TRUE(control->spinSynced);
    EXPECT_NEAR(control->spinStop.stopTime, expected.stopTime + expected.fullSwingTime, 1e-4f);
    float lowest = 1, highest = 0;
    int frames = 0;
    while (!control->Hanging() && frames < 600) {
        Frame();
        ++frames;
        if (control->Hanging()) break;
        // Set before the pivot's step of the frame: at most one step behind.
        EXPECT_NEAR(Anim().NormalizedTime(), R(), 0.02f);
        lowest = std::min(lowest, Anim().NormalizedTime());
        highest = std::max(highest, Anim().NormalizedTime());
    }
    EXPECT_NEAR(frames * kFrame, control->spinStop.stopTime, 3 * kFrame);
    EXPECT_LT(lowest, 0.05f);
    EXPECT_GT(highest, 0.95f);
}

TEST_F(SwingRideTest, ATapDuringTheSpinLeavesAtOnceAndTheLoopNeverStarts) {
    JumpIntoTheBar();
    Frame(20);
    ASSERT_FALSE(control->Hanging());
    Tap();
    Frame();
    EXPECT_EQ(racer->GetState(), PlayerState::OnAir);
    EXPECT_FALSE(racer->GetAnimBool("OnSwing"));
    for (int i = 0; i < 150; ++i) {
        Frame();
        ASSERT_FALSE(control->Hanging()) << i;
        ASSERT_NE(racer->GetState(), PlayerState::OnSwing) << i;
    }
}

// The stop from outside ends the ride's sequences and turns the racer upright, nothing more; the
// reset then takes the ride's state and flag away.
TEST_F(SwingRideTest, StopControlWhileHangingThenTheReset) {
    JumpIntoTheBar();
    ASSERT_TRUE(RunUntil([&] { return control->Hanging(); }, 200));
    Frame(10);
    control->StopControl();
    EXPECT_TRUE(control->isStopped);
    EXPECT_FALSE(control->Hanging());
    EXPECT_EQ(racer->transform().eulerAngles(), Vector3(0, 0, 0));
    EXPECT_TRUE(OnSwing());
    EXPECT_TRUE(racer->GetAnimBool("OnSwing"));
    const Vector3 p = Position(racer);
    Frame(30);
    EXPECT_EQ(Position(racer), p);  // the bar swings on without it
    racer->ResetRacer();
    EXPECT_EQ(racer->GetState(), PlayerState::OnGround);
    EXPECT_FALSE(racer->GetAnimBool("OnSwing"));
    EXPECT_TRUE(racer->GetInteractionState());
}

// The older entry: the racer eases onto the bar, then turns round it 5 degrees a frame for as long as
// it stays on, never reaching the hanging loop.
TEST_F(SwingRideTest, TheBarSpinTurnsFiveDegreesAFrameUntilTheRacerJumpsOff) {
    control->useNewAnimation = false;
    pivot->speed = 0;  // a bar held still shows the turn alone
    HoldAt(BarAt() + Vector3(-0.5f, -0.6f, 0));
    ASSERT_TRUE(RunUntil([&] { return OnSwing(); }, 5));
    Frame(50);  // past the 0.75 s of easing
    auto heading = [&] {
        Vector3 d = Position(racer) - BarAt();
        return std::atan2(d.y, d.x) * engine::Mathf::Rad2Deg;
    };
    for (int i = 0; i < 40; ++i) {
        float before = heading();
        Frame();
        EXPECT_NEAR((Position(racer) - BarAt()).magnitude(), control->barSpinOffset.magnitude(), 1e-3f);
        EXPECT_NEAR(engine::Mathf::DeltaAngle(before, heading()), 5, 0.05f) << i;
        ASSERT_FALSE(control->Hanging());
    }
    racer->lastJumpTime = -10;
    EXPECT_TRUE(racer->Jump());
    EXPECT_EQ(racer->GetState(), PlayerState::OnAir);
    const Vector3 p = Position(racer);
    Frame();
    EXPECT_GT(Position(racer).y, p.y);  // flying off, no longer turned round the bar
}

// Who the bar takes: only a racer props may take, in a free state, that has not just left this bar.
TEST_F(SwingRideTest, TheBarTakesOnlyAFreeRacerThatHasNotJustLeftIt) {
    const Vector3 at = BarAt() + Vector3(-0.4f, -0.6f, 0);
    struct Case {
        const char* name;
        PlayerState state;
        bool interaction;
        bool justLeft;
        bool taken;
    } cases[] = {
        {"in the air", PlayerState::OnAir, true, false, true},
        {"on the ground", PlayerState::OnGround, true, false, true},
        {"climbing up", PlayerState::ClimbingUp, true, false, true},
        {"sliding down a wall", PlayerState::ClimbingDown, true, false, true},
        {"on a pole", PlayerState::OnPole, true, false, false},
        {"on a rope", PlayerState::OnRope, true, false, false},
        {"on a zipline", PlayerState::OnZipline, true, false, false},
        {"on a ladder", PlayerState::OnLadder, true, false, false},
        {"on air boots", PlayerState::OnAirBoots, true, false, false},
        {"result fixed", PlayerState::OnAir, false, false, false},
        {"just left this bar", PlayerState::OnAir, true, true, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        HoldAt(at, tc.state);
        racer->SetInteractionState(tc.interaction);
        if (tc.justLeft) racer->SetLastPlatform(bar);
        control->StartSwing(bar);
        EXPECT_EQ(OnSwing(), tc.taken);
        EXPECT_EQ(racer->GetAnimBool("OnSwing"), tc.taken);
        racer->SetInteractionState(true);
    }
    // Once the racer has touched the ground the bar takes it again.
    HoldAt(at);
    racer->SetLastPlatform(bar);
    control->StartSwing(bar);
    EXPECT_FALSE(OnSwing());
    racer->ResetLastPlatform();
    control->StartSwing(bar);
    EXPECT_TRUE(OnSwing());
}

// A swing that disappears under a hanging racer ends the ride's sequence; the racer stays on until
// a tap, which still lets it go.
TEST_F(SwingRideTest, ASwingThatDisappearsLeavesTheRacerHangingUntilATap) {
    JumpIntoTheBar();
    ASSERT_TRUE(RunUntil([&] { return control->Hanging(); }, 200));
    engine::Engine::Destroy(engine::Engine::Find("swing1"));
    Frame();
    EXPECT_EQ(control->RiddenSwing(), nullptr);
    const Vector3 p = Position(racer);
    Frame(20);
    EXPECT_FALSE(control->Hanging());
    EXPECT_TRUE(OnSwing());
    EXPECT_EQ(Position(racer), p);
    Tap();
    Frame();
    EXPECT_EQ(racer->GetState(), PlayerState::OnAir);
    EXPECT_FALSE(racer->GetAnimBool("OnSwing"));
    StepOnce();
    EXPECT_FLOAT_EQ(Velocity(racer).x, 7);
}

// A computer racer jumps into the bar at its marker, is let go by the swing marker on the forward
// swing and lands on the far side, at either end of the difficulty range.
TEST_F(SwingRideTest, AComputerRacerSwingsAcrossAndFinishes) {
    for (float hardness : {0.0f, 100.0f}) {
        SCOPED_TRACE(hardness);
        SetUp();
        Controller* ai = Racer("AIPlayer");
        ASSERT_NE(ai, nullptr);
        ai->SetAIHardness(hardness);
        bool rode = false, fellIn = false;
        float releasedAt = -1;
        PlayerState last = ai->GetState();
        ASSERT_TRUE(RunUntil(
            [&] {
                PlayerState s = ai->GetState();
                rode |= s == PlayerState::OnSwing;
                if (last == PlayerState::OnSwing && s == PlayerState::OnAir) releasedAt = R();
                fellIn |= Position(ai).y < -0.5f;
                last = s;
                return ai->GetLapCount() >= 1;
            },
            60 * 30));
        EXPECT_TRUE(rode);
        EXPECT_FALSE(fellIn);
        EXPECT_GT(releasedAt, 0.6f);  // let go on the forward part of the arc
    }
}

// Faults the ride guards against: a pendulum already at its stop end leaves no time for any turn, and
// a template without a spin curve would never turn the racer at all.
TEST_F(SwingRideTest, NoTimeForTheSpinWaitsAFullSwingAndAMissingCurveSpinsEvenly) {
    // Past the back end and heading on: a stop time of 0 counts as too fast.
    pivot->transform().SetLocalEulerAngles({0, 0, -60.5f});
    HoldAt(BarAt() + Vector3(-0.4f, -0.6f, 0));
    ASSERT_TRUE(RunUntil([&] { return OnSwing(); }, 5));
    EXPECT_FLOAT_EQ(control->spinAngle, 30);
    EXPECT_TRUE(control->spinSynced);
    EXPECT_NEAR(control->spinStop.stopTime, pivot->fullSwingTime, 1e-5f);
    EXPECT_GT(control->spinStop.stopTime, 3.0f);

    SetUp();
    control->spinCurve.keys.clear();
    engine::LogCapture log;
    HoldAt(BarAt() + Vector3(-0.4f, -0.6f, 0));
    ASSERT_TRUE(RunUntil([&] { return OnSwing(); }, 5));
    const float half = control->spinStop.stopTime / 2;
    Frame(static_cast<int>(half / kFrame));
    // Halfway through the spin time the racer has turned about half the way round the bar.
    Vector3 d = Position(racer) - BarAt();
    const Vector3 offset = control->swingSpinOffset;
    const float angle = (std::atan2(d.y, d.x) - std::atan2(offset.y, offset.x)) * engine::Mathf::Rad2Deg;
    const float turned = engine::Mathf::DeltaAngle(control->spinStart, angle);
    EXPECT_NEAR(turned, control->spinAngle / 2, 4);
    bool warned = false;
    for (auto& l : log.Lines()) warned |= l.text.find("no spin curve") != std::string::npos;
    EXPECT_TRUE(warned);
}
