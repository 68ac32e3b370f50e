// The ladder ride on the ladder course: a rail upright at x 25.2 before a cliff 8 high, a ladder exit
// near its top, stepped frame by frame in the real physics world.
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "game/props/LadderPlatform.h"
#include "game/racers/RacerTestSupport.h"
#include "game/racers/rides/LadderControl.h"

using engine::Vector3;

namespace {
constexpr float kRailX = 25.2f;
constexpr float kCliffTop = 8.0f;
}  // namespace

class LadderRideTest : public RacerTest {
protected:
    Controller* racer = nullptr;
    LadderControl* control = nullptr;
    LadderPlatform* ladder = nullptr;

    void SetUp() override {
        RacerTest::SetUp();
        LoadFixture("rides/ladder-course.json");
        StartRace();
        racer = Racer();
        ASSERT_NE(racer, nullptr);
        control = racer->GetComponent<LadderControl>();
        engine::Object* trigger = engine::Engine::Find("LadderTrigger");
        ASSERT_NE(trigger, nullptr);
        ladder = trigger->GetComponent<LadderPlatform>();
        ASSERT_TRUE(control && ladder);
    }
    void HoldAt(const Vector3& p, PlayerState s = PlayerState::OnAir) {
        PlaceFree(racer, p, s);
    }
    bool OnLadder() const { return racer->GetState() == PlayerState::OnLadder; }
};

TEST_F(LadderRideTest, ClimbsBesideTheRailAtItsFactorLetsGoAtTheExitAndRunsOnOverTheTop) {
    ASSERT_TRUE(RunUntil([&] { return OnLadder(); }, 400));
    EXPECT_NEAR(Position(racer).x, kRailX - control->railDistance, 1e-4f);
    EXPECT_EQ(Position(racer).z, 0.0f);
    EXPECT_EQ(racer->GetMoveDirection(), Vector3(0, 1, 0));
    EXPECT_FLOAT_EQ(racer->GetSpeedMultiplier(), 0.8f);
    EXPECT_TRUE(racer->GetAnimBool("OnLadder"));
    EXPECT_EQ(racer->GetLastPlatform(), ladder);
    // The motor climbs it straight up at the run speed times the factor, held on the rail's side.
    Frame(20);
    ASSERT_TRUE(OnLadder());
    EXPECT_NEAR(Velocity(racer).y, racer->GetMoveSpeed() * 0.8f, 1e-3f);
    EXPECT_NEAR(Position(racer).x, kRailX - control->railDistance, 1e-3f);

    // The exit marker lets go: the factor back exactly, the climb's momentum kept, no impulse.
    ASSERT_TRUE(RunUntil([&] { return !OnLadder(); }, 200));
    EXPECT_EQ(racer->GetState(), PlayerState::OnAir);
    EXPECT_EQ(racer->GetSpeedMultiplier(), 1.0f);
    EXPECT_FALSE(racer->GetAnimBool("OnLadder"));
    EXPECT_NEAR(Velocity(racer).y, racer->GetMoveSpeed() * 0.8f, 1.0f);
    // Still inside the ladder's trigger, it is not taken again; the check above turns it onto the top.
    ASSERT_TRUE(RunUntil([&] { return racer->GetState() == PlayerState::OnGround; }, 200));
    EXPECT_GT(Position(racer).x, kRailX);
    EXPECT_NEAR(Position(racer).y - 1.0f, kCliffTop, 0.2f);
    EXPECT_EQ(racer->GetMoveDirection(), Vector3(1, 0, 0));
}

TEST_F(LadderRideTest, EntryGeometryAlongUprightAndLeaningRails) {
    engine::Object* finish = engine::Engine::Find("LadderFinish");
    ASSERT_NE(finish, nullptr);
    const Vector3 upright = finish->transform().position();
    const Vector3 leaning{kRailX + 6, 13, 0};  // the rail climbs to the right over the racer
    struct Case {
        const char* name;
        Vector3 finish;
        Vector3 racerAt;
        bool taken;
        float heldX;  // where it is put, for an upright rail
    } cases[] = {
        {"beside an upright rail, far", upright, {22.0f, 3, 0}, true, kRailX - 0.9f},
        {"beside it on the far side", upright, {26.5f, 3, 0}, true, kRailX + 0.9f},
        {"just outside the hold distance", upright, {kRailX - 0.92f, 3, 0}, true, kRailX - 0.9f},
        {"nearer than the hold distance", upright, {kRailX - 0.8f, 3, 0}, false, 0},
        {"on the rail line", upright, {kRailX, 3, 0}, false, 0},
        {"above a leaning rail", leaning, {kRailX - 1, 5, 0}, false, 0},
        {"below a leaning rail", leaning, {kRailX + 4, 2, 0}, true, 0},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        finish->transform().SetPosition(tc.finish);
        HoldAt(tc.racerAt);
        control->StartLadder(ladder);
        ASSERT_EQ(OnLadder(), tc.taken);
        if (!tc.taken) {
            EXPECT_EQ(Position(racer), tc.racerAt);
            EXPECT_EQ(racer->GetSpeedMultiplier(), 1.0f);
            continue;
        }
        const Vector3 p = Position(racer);
        EXPECT_EQ(p.z, 0.0f);
        // Held exactly the hold distance from the rail line, below it, moving along the rail.
        const Vector3 c = ladder->GetClosestPoint(p);
        EXPECT_NEAR((p - c).magnitude(), 0.9f, 1e-4f);
        EXPECT_LE(p.y - c.y, 1e-5f);
        EXPECT_EQ(racer->GetMoveDirection(), ladder->GetLadderDirection());
        if (tc.finish == upright) {
            EXPECT_NEAR(p.x, tc.heldX, 1e-4f);
        }
    }
}

TEST_F(LadderRideTest, ATapLetsGoWithoutAJumpAndTheFactorComesBackExactly) {
    struct Case {
        float before;  // a factor already on the racer (a speed area)
        float ladderFactor;
    } cases[] = {{1.0f, 0.8f}, {1.3f, 0.7f}, {1.4f, 3.1f}, {0.9f, 1.7f}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.ladderFactor);
        HoldAt({22, 3, 0});
        racer->SetSpeedMultiplier(tc.before);
        ladder->ladderMultiplier = tc.ladderFactor;
        control->StartLadder(ladder);
        ASSERT_TRUE(OnLadder());
        Frame(3);
        const Vector3 climbing = Velocity(racer);
        racer->lastJumpTime = engine::Time::time - 5;
        EXPECT_TRUE(racer->Jump());
        EXPECT_EQ(racer->GetState(), PlayerState::OnAir);
        EXPECT_FALSE(racer->GetAnimBool("OnLadder"));
        EXPECT_EQ(racer->GetSpeedMultiplier(), tc.before);
        EXPECT_EQ(racer->GetMoveDirection(), Vector3(0, 1, 0));
        // No impulse: the steps after it only add the motor's gravity to the climb's momentum.
        const float t0 = engine::Time::fixedTime;
        Frame(2);
        EXPECT_NEAR(Velocity(racer).y, climbing.y - racer->gravity * (engine::Time::fixedTime - t0), 0.05f);
    }
}

TEST_F(LadderRideTest, RefusalsAResetMidClimbAndLaddersThatCannotCarryARacer) {
    struct Case {
        const char* name;
        bool interaction;
        PlayerState state;
        bool lastIsLadder;
    } refused[] = {
        {"props may not take it", false, PlayerState::OnAir, false},
        {"the ladder it just left", true, PlayerState::OnAir, true},
        {"on another ride", true, PlayerState::OnPole, false},
    };
    for (const Case& tc : refused) {
        SCOPED_TRACE(tc.name);
        HoldAt({22, 3, 0}, tc.state);
        racer->SetInteractionState(tc.interaction);
        if (tc.lastIsLadder) racer->SetLastPlatform(ladder);
        control->StartLadder(ladder);
        EXPECT_EQ(racer->GetState(), tc.state);
        EXPECT_EQ(racer->GetSpeedMultiplier(), 1.0f);
    }
    // Reset mid-climb: nothing to stop, but the state, the flag and the factor are put back, and a
    // later exit marker has nothing to divide out.
    HoldAt({22, 3, 0});
    control->StartLadder(ladder);
    Frame(5);
    ASSERT_TRUE(OnLadder());
    racer->ResetRacer();
    EXPECT_EQ(racer->GetState(), PlayerState::OnGround);
    EXPECT_FALSE(racer->GetAnimBool("OnLadder"));
    EXPECT_EQ(racer->GetSpeedMultiplier(), 1.0f);
    control->ExitLadder();
    EXPECT_EQ(racer->GetSpeedMultiplier(), 1.0f);
    EXPECT_EQ(racer->GetState(), PlayerState::OnGround);

    // A zero, negative or broken factor would hold the racer still and make the exit divide by
    // zero; a missing end leaves no rail. Such a ladder takes no one, and says so once.
    engine::Object* finish = engine::Engine::Find("LadderFinish");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float factor : {0.0f, -1.0f, nan}) {
        SCOPED_TRACE(factor);
        HoldAt({22, 3, 0});
        ladder->ladderMultiplier = factor;
        control->StartLadder(ladder);
        EXPECT_EQ(racer->GetState(), PlayerState::OnAir);
        EXPECT_EQ(racer->GetSpeedMultiplier(), 1.0f);
    }
    ladder->ladderMultiplier = 0.8f;
    ladder->finishPosition = nullptr;
    HoldAt({22, 3, 0});
    control->StartLadder(ladder);
    EXPECT_EQ(racer->GetState(), PlayerState::OnAir);
    ladder->finishPosition = finish;
    control->StartLadder(ladder);
    EXPECT_TRUE(OnLadder());
}

// The prop's own geometry, on a rail whose ends lie at different depths.
TEST_F(LadderRideTest, ClosestPointAndDirectionOfTheRail) {
    engine::Object* start = engine::Engine::Find("LadderStart");
    engine::Object* finish = engine::Engine::Find("LadderFinish");
    ASSERT_TRUE(start && finish);
    start->transform().SetPosition({0, 0, 1});
    finish->transform().SetPosition({4, 4, -1});
    struct Case {
        Vector3 point, closest;
    } cases[] = {
        {{0, 4, 5}, {2, 2, 1}},      // the point's depth is dropped; the start's depth is kept
        {{-3, -3, 0}, {-3, -3, 1}},  // not limited to the ends
        {{10, 6, 0}, {8, 8, 1}},
    };
    for (const Case& tc : cases) {
        const Vector3 c = ladder->GetClosestPoint(tc.point);
        EXPECT_NEAR((c - tc.closest).magnitude(), 0, 1e-5f) << c.x << " " << c.y << " " << c.z;
    }
    const Vector3 d = ladder->GetLadderDirection();
    EXPECT_NEAR((d - Vector3(4, 4, -2) / 6.0f).magnitude(), 0, 1e-6f);  // depth kept
}

TEST_F(LadderRideTest, AComputerRacerClimbsTheLadderAndFinishesTheLap) {
    Controller* ai = Racer("AIPlayer");
    ASSERT_NE(ai, nullptr);
    bool climbed = false;
    int laps = 0;
    Controller::LapFinishedEvent.Subscribe([&](Controller* c) {
        if (c == ai) ++laps;
    });
    EXPECT_TRUE(RunUntil([&] {
        climbed = climbed || ai->GetState() == PlayerState::OnLadder;
        return laps > 0;
    }, 60 * 20));
    Controller::LapFinishedEvent.Clear();
    EXPECT_TRUE(climbed);
}
