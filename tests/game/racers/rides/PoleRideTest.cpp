// The pole ride on the pole course: a ledge, the pole at x 24.5 and its foot 8 lower, stepped frame
// by frame in the real physics world.
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "game/props/PolePlatform.h"
#include "game/racers/RacerTestSupport.h"
#include "game/racers/rides/PoleControl.h"

using engine::Vector3;

namespace {
constexpr float kPoleX = 24.5f;
constexpr float kFootY = -8.0f;  // top of the floor under the pole
}  // namespace

class PoleRideTest : public RacerTest {
protected:
    Controller* racer = nullptr;
    PoleControl* control = nullptr;
    PolePlatform* pole = nullptr;

    void SetUp() override {
        RacerTest::SetUp();
        LoadFixture("rides/pole-course.json");
        StartRace();
        racer = Racer();
        ASSERT_NE(racer, nullptr);
        control = racer->GetComponent<PoleControl>();
        engine::Object* trigger = engine::Engine::Find("PoleTrigger");
        ASSERT_NE(trigger, nullptr);
        pole = trigger->GetComponent<PolePlatform>();
        ASSERT_TRUE(control && pole);
    }
    // Racing, free and in the air at p, still, with no last platform.
    void HoldAt(const Vector3& p, PlayerState s = PlayerState::OnAir) {
        PlaceFree(racer, p, s);
    }
    bool OnPole() const { return racer->GetState() == PlayerState::OnPole; }
    int PoleTypeParameter() const { return racer->GetCurrentAnim()->GetInteger("PoleType"); }
};

TEST_F(PoleRideTest, RunsOffTheLedgeSlidesDownUnderThePoleForceAndRunsOnFromItsFoot) {
    ASSERT_TRUE(RunUntil([&] { return OnPole(); }, 400));
    const float touchY = Position(racer).y;
    EXPECT_FLOAT_EQ(Position(racer).x, kPoleX);
    EXPECT_TRUE(racer->GetAnimBool("OnPole"));
    EXPECT_EQ(PoleTypeParameter(), 0);
    EXPECT_EQ(racer->GetMoveDirection(), Vector3(0, -1, 0));
    EXPECT_EQ(racer->GetLastPlatform(), pole);

    // The slide: straight down the pole's line, faster and faster.
    Frame(5);
    const float vy = Velocity(racer).y;
    Frame(5);
    ASSERT_TRUE(OnPole());
    EXPECT_FLOAT_EQ(Position(racer).x, kPoleX);
    EXPECT_LT(Position(racer).y, touchY);
    EXPECT_LT(Velocity(racer).y, vy);
    EXPECT_LT(vy, 0.0f);

    ASSERT_TRUE(RunUntil([&] { return !OnPole(); }, 200));
    EXPECT_EQ(racer->GetState(), PlayerState::OnGround);
    EXPECT_NEAR(Position(racer).y - 1.0f, kFootY, 0.2f);
    EXPECT_EQ(Position(racer).z, 0.0f);
    EXPECT_EQ(racer->GetMoveDirection(), pole->exitDirection);
    EXPECT_FALSE(racer->GetAnimBool("OnPole"));
    EXPECT_FALSE(racer->GetAnimBool("isJumped"));  // the landing is no jump
    EXPECT_FALSE(racer->moveForceDisabled);
    // The last platform stays the pole until the probes see the ground.
    Frame(30);
    EXPECT_GT(Position(racer).x, kPoleX + 2);
    EXPECT_EQ(racer->GetLastPlatform(), nullptr);
}

TEST_F(PoleRideTest, TheSlideForceActsOnTheMassAndBothPolesDifferOnlyInTheirAnimation) {
    struct Case {
        float mass;
        PoleType type;
    } cases[] = {{1, PoleType::Fire}, {2, PoleType::Dance}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.mass);
        HoldAt({kPoleX - 0.4f, 1, 0});
        racer->GetRigidbody()->SetMass(tc.mass);
        pole->poleType = tc.type;
        // Far stronger than the motor's own gravity, so that the two cannot be mistaken.
        pole->downGravity = 90;
        control->StartPole(pole);
        ASSERT_TRUE(OnPole());
        EXPECT_EQ(PoleTypeParameter(), static_cast<int>(tc.type));
        // A plain force added once a frame, acting through the next physics step.
        const float perFrame = pole->downGravity * engine::Time::fixedDeltaTime / tc.mass;
        Frame(8);
        ASSERT_TRUE(OnPole());
        EXPECT_NEAR(Velocity(racer).y, -8 * perFrame, 1.5f * perFrame);
    }
}

TEST_F(PoleRideTest, AnEntrySnapsOntoTheLineAtTheTouchHeightAndAGroundedRacerIsReleasedAtOnce) {
    // Off the line in the air: moved sideways onto it, height and depth kept.
    for (Vector3 p : {Vector3(kPoleX - 0.6f, -3, 0), Vector3(kPoleX + 0.8f, 0.5f, 0.3f)}) {
        HoldAt(p);
        control->StartPole(pole);
        EXPECT_EQ(racer->GetState(), PlayerState::OnPole);
        EXPECT_EQ(Position(racer), Vector3(kPoleX, p.y, p.z));
    }
    // Already standing on the floor under the pole: off again inside the entry call, running in the
    // exit direction exactly as the pole stores it, vertical part included.
    for (Vector3 exit : {Vector3(1, 0, 0), Vector3(-1, 0.5f, 0)}) {
        SCOPED_TRACE(exit.y);
        HoldAt({kPoleX + 1, kFootY + 1.05f, 0}, PlayerState::OnGround);
        ASSERT_TRUE(RunUntil([&] { return racer->GetState() == PlayerState::OnGround && std::fabs(Velocity(racer).y) < 0.05f; }, 60));
        racer->ResetLastPlatform();
        pole->exitDirection = exit;
        racer->SetAnimBool("isJumped", false);
        control->StartPole(pole);
        EXPECT_EQ(racer->GetState(), PlayerState::OnGround);
        EXPECT_EQ(racer->GetMoveDirection(), exit);
        EXPECT_FALSE(racer->GetAnimBool("OnPole"));
        EXPECT_FALSE(racer->GetAnimBool("isJumped"));
        EXPECT_EQ(racer->GetLastPlatform(), pole);
        EXPECT_EQ(Position(racer).x, kPoleX);
    }
}

TEST_F(PoleRideTest, ATapThrowsItOffWithThePoleImpulseAloneAndEndsTheSlide) {
    struct Case {
        bool disabledXVelocity;
    } cases[] = {{false}, {true}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.disabledXVelocity);
        HoldAt({kPoleX, -1, 0.4f});
        pole->disabledXVelocity = tc.disabledXVelocity;
        control->StartPole(pole);
        Frame(6);
        ASSERT_TRUE(OnPole());
        racer->lastJumpTime = engine::Time::time - 5;
        EXPECT_TRUE(racer->Jump());
        float t0 = engine::Time::fixedTime;
        Frame(3);
        EXPECT_EQ(racer->GetState(), PlayerState::OnAir);
        EXPECT_TRUE(racer->GetAnimBool("isJumped"));
        EXPECT_FALSE(racer->GetAnimBool("OnPole"));
        EXPECT_EQ(Position(racer).z, 0.0f);
        EXPECT_EQ(racer->GetMoveDirection(), pole->exitDirection);
        EXPECT_EQ(racer->moveForceDisabled, tc.disabledXVelocity);
        // Up by the pole's exit force only (12), no jump of the racer's own (15) on top, and only the
        // motor's gravity afterwards: the slide force is gone. Its last pushes, added before the
        // tap and not yet stepped, may still land (at most two frames' worth).
        const float lastPushes = 2 * pole->downGravity * engine::Time::fixedDeltaTime + 0.05f;
        const float vy = Velocity(racer).y;
        EXPECT_NEAR(vy, pole->exitForce.y - racer->gravity * (engine::Time::fixedTime - t0), lastPushes);
        if (!tc.disabledXVelocity) {
            t0 = engine::Time::fixedTime;
            Frame(10);
            EXPECT_NEAR(Velocity(racer).y, vy - racer->gravity * (engine::Time::fixedTime - t0), 0.05f);
        }
        EXPECT_NE(racer->GetState(), PlayerState::OnPole);
    }
}

TEST_F(PoleRideTest, RefusedEntriesAndAResetMidSlide) {
    struct Case {
        const char* name;
        bool interaction;
        PlayerState state;
        bool lastIsPole;
    } refused[] = {
        {"props may not take it", false, PlayerState::OnAir, false},
        {"the pole it just left, not landed since", true, PlayerState::OnAir, true},
        {"on another ride", true, PlayerState::OnLadder, false},
    };
    for (const Case& tc : refused) {
        SCOPED_TRACE(tc.name);
        HoldAt({kPoleX - 0.5f, -2, 0}, tc.state);
        racer->SetInteractionState(tc.interaction);
        if (tc.lastIsPole) racer->SetLastPlatform(pole);
        control->StartPole(pole);
        EXPECT_EQ(racer->GetState(), tc.state);
        EXPECT_EQ(Position(racer).x, kPoleX - 0.5f);
        EXPECT_FALSE(racer->GetAnimBool("OnPole"));
    }
    // A reset mid-slide stops the slide: OnGround with its flags clear, the pole still its last
    // platform. Racing on from there, it falls under the motor's gravity alone, and landing no
    // longer turns it into the pole's exit direction.
    HoldAt({kPoleX, -1, 0});
    control->StartPole(pole);
    Frame(5);
    ASSERT_TRUE(OnPole());
    racer->ResetRacer();
    EXPECT_EQ(racer->GetState(), PlayerState::OnGround);
    EXPECT_FALSE(racer->GetAnimBool("OnPole"));
    EXPECT_EQ(racer->GetLastPlatform(), pole);
    racer->isGamePlaying = true;
    racer->UpdateState(PlayerState::OnAir);
    racer->SetMoveDirection(Vector3::zero());
    const float vy = Velocity(racer).y;
    const float t0 = engine::Time::fixedTime;
    Frame(10);
    // Ten frames of slide would add five times the tolerance, which only covers the pushes added
    // before the reset and not yet stepped.
    const float lastPushes = 2 * pole->downGravity * engine::Time::fixedDeltaTime + 0.05f;
    EXPECT_NEAR(Velocity(racer).y, vy - racer->gravity * (engine::Time::fixedTime - t0), lastPushes);
    ASSERT_TRUE(RunUntil([&] { return racer->GetState() == PlayerState::OnGround; }, 120));
    Frame(5);
    EXPECT_EQ(racer->GetMoveDirection(), Vector3::zero());
}

TEST_F(PoleRideTest, AComputerRacerSlidesDownThePoleAndFinishesTheLap) {
    Controller* ai = Racer("AIPlayer");
    ASSERT_NE(ai, nullptr);
    bool slid = false;
    int laps = 0;
    Controller::LapFinishedEvent.Subscribe([&](Controller* c) {
        if (c == ai) ++laps;
    });
    EXPECT_TRUE(RunUntil([&] {
        slid = slid || ai->GetState() == PlayerState::OnPole;
        return laps > 0;
    }, 60 * 20));
    Controller::LapFinishedEvent.Clear();
    EXPECT_TRUE(slid);
}
