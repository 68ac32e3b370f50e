// The swing pendulum stepped frame by frame in the scene: its ends, its timing and the stop times a
// grab asks for, over a bare pendulum that turns one degree per 60 Hz frame.
#include <cmath>

#include "GameTestBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/props/Swing.h"

namespace {
constexpr float kFrame = 1.0f / 60;
}  // namespace

class SwingPendulumTest : public GameTestBase {
protected:
    SwingRotate* pivot = nullptr;
    Swing* bar = nullptr;

    // Loads the pendulum and runs a frame, so that the frame clock has a step before it moves.
    void Load() {
        LoadFixture("rides/swing-pivot.json");
        pivot = engine::Engine::FindObjectOfType<SwingRotate>(true);
        bar = engine::Engine::FindObjectOfType<Swing>();
        ASSERT_TRUE(pivot && bar);
        Frame();
    }
    float Angle() const { return pivot->PresentAngle(); }
};

TEST_F(SwingPendulumTest, HangsStillUntilTouchedThenSwingsBetweenItsEnds) {
    Load();
    Frame(10);
    EXPECT_FALSE(pivot->enabled());
    EXPECT_EQ(Angle(), 0.0f);
    bar->StartSwing();
    // End of each half swing: the frame of the snap, the angle, and what the pivot heads for next.
    struct End {
        int frame;
        float angle;
        int direction;
        float position;
    };
    std::vector<End> ends;
    int direction = pivot->startDirection;
    float highest = 0, lowest = 0;
    for (int f = 1; f <= 600 && ends.size() < 3; ++f) {
        Frame();
        float a = Angle();
        highest = std::max(highest, a);
        lowest = std::min(lowest, a);
        if (pivot->startDirection == direction) continue;
        // Snapped at this frame's end and took the first step of the next half swing: x and y are
        // exactly 0 again, and one step back is the end itself.
        direction = pivot->startDirection;
        engine::Vector3 e = pivot->transform().localEulerAngles();
        EXPECT_NEAR(e.x, 0, 1e-4f);
        EXPECT_NEAR(std::fmod(e.y + 360.0f, 360.0f), 0, 1e-4f);
        float end = a - static_cast<float>(direction);
        ends.push_back({f, end, direction, end / 60.0f});
    }
    ASSERT_EQ(ends.size(), 3u);
    // Up to +60 first, then down to -60 and up again; the position reads +1 and -1 there.
    EXPECT_NEAR(ends[0].angle, 60, 0.01f);
    EXPECT_NEAR(ends[1].angle, -60, 0.01f);
    EXPECT_NEAR(ends[2].angle, 60, 0.01f);
    EXPECT_EQ(ends[0].direction, -1);
    EXPECT_EQ(ends[1].direction, 1);
    EXPECT_NEAR(ends[0].position, 1, 1e-3f);
    EXPECT_NEAR(ends[1].position, -1, 1e-3f);
    // The pivot overshoots each end by at most one step of the routine.
    EXPECT_LE(highest, 62.01f);
    EXPECT_GE(lowest, -62.01f);
    // One full swing: the two simulated halves, each counting the step from the first passed angle
    // (122 one-degree steps from end to end); the real pivot holds one more frame at each end.
    EXPECT_NEAR(pivot->fullSwingTime, 2 * 122 * kFrame, 2.5f * kFrame);
    EXPECT_NEAR((ends[2].frame - ends[0].frame) * kFrame, pivot->fullSwingTime, 4.5f * kFrame);
}

TEST_F(SwingPendulumTest, StartedBeyondItsTargetSnapsWithoutAStepThenSwingsBack) {
    Load();
    pivot->transform().SetLocalEulerAngles({0, 0, 70});
    bar->StartSwing();
    Frame();
    // Snapped to 60 at the end of the first frame and one step back on the way down.
    EXPECT_EQ(pivot->startDirection, -1);
    EXPECT_NEAR(Angle(), 59, 0.01f);
    Frame(10);
    EXPECT_NEAR(Angle(), 49, 0.01f);
}

// The stop time a grab gets: the end on the side away from the exit, and the simulated time to it,
// through the other end first when the pivot is heading there. Asked before the pivot's own start,
// as a first grab does.
TEST_F(SwingPendulumTest, StopTimeTable) {
    struct Case {
        float angle;
        int direction;
        float exitX;
        float stopAngle;
        int steps;  // simulated one-degree steps
    } cases[] = {
        {0, -1, 1, -60, 62},         // heading for the stop end
        {0, 1, 1, -60, 62 + 122},    // to +60 first, then the half swing back
        {0, 1, -1, 60, 62},          // leaving toward -x: the stop end is +60
        {30, -1, -1, 60, 92 + 122},  // from 30 down to -60, then up to +60
        {-60.5f, -1, 1, -60, 0},     // already past the stop end it is heading for
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << tc.angle << " direction " << tc.direction << " exit " << tc.exitX);
        SetUp();
        Load();
        pivot->transform().SetLocalEulerAngles({0, 0, tc.angle});
        pivot->startDirection = tc.direction;
        bar->exitDirection = {tc.exitX, 0, 0};
        bar->StartSwing();
        SwingStopData stop = bar->GetStopData();
        EXPECT_EQ(stop.stopAngle, tc.stopAngle);
        EXPECT_NEAR(stop.stopTime, tc.steps * kFrame, 1.5f * kFrame);
        EXPECT_NEAR(stop.fullSwingTime, 2 * 122 * kFrame, 2.5f * kFrame);
        if (tc.steps == 0) continue;
        // The real pivot passes the stop angle when the simulation says.
        int frames = 0;
        ASSERT_TRUE(RunUntil(
            [&] {
                ++frames;
                return SwingRotate::Passed(Angle(), tc.stopAngle, tc.stopAngle < 0 ? -1 : 1) &&
                       pivot->startDirection == (tc.stopAngle < 0 ? -1 : 1);
            },
            900));
        EXPECT_NEAR((frames - 1) * kFrame, stop.stopTime, 3.5f * kFrame);
    }
}

// A pendulum that cannot reach its end (no direction, no speed) neither moves nor freezes a grab.
TEST_F(SwingPendulumTest, AStalledPendulumGivesABoundedStopTime) {
    struct Case {
        int direction;
        float speed;
    } cases[] = {{0, 60}, {1, 0}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << tc.direction << " speed " << tc.speed);
        SetUp();
        Load();
        pivot->startDirection = tc.direction;
        pivot->speed = tc.speed;
        engine::LogCapture log;
        bar->StartSwing();
        SwingStopData stop = bar->GetStopData();
        EXPECT_TRUE(std::isfinite(stop.stopTime));
        EXPECT_LE(stop.stopTime, SwingRotate::kMaxSimulatedSteps * kFrame * 2.01f);
        bool warned = false;
        for (auto& l : log.Lines()) warned |= l.level == engine::LogLevel::Warning && l.text.find("cannot reach") != std::string::npos;
        EXPECT_TRUE(warned);
        Frame(30);
        EXPECT_EQ(Angle(), 0.0f);
    }
}

TEST_F(SwingPendulumTest, HoldsWhileTheAppIsPaused) {
    Load();
    bar->StartSwing();
    Frame(10);
    float a = Angle();
    engine::Engine::SetApplicationPaused(true);
    Frame(20);
    EXPECT_TRUE(pivot->isPaused);
    // At most the step that was under way when the pause came.
    EXPECT_NEAR(Angle(), a, 1.01f);
    float held = Angle();
    Frame(5);
    EXPECT_EQ(Angle(), held);
    engine::Engine::SetApplicationPaused(false);
    Frame(10);
    EXPECT_GT(Angle(), held + 8);
}

// The bar's trigger rides on the pivot through the physics world: a query finds it where the
// swing has carried it.
TEST_F(SwingPendulumTest, TheBarTriggerMovesWithThePivot) {
    Load();
    pivot->transform().SetLocalEulerAngles({0, 0, 50});
    pivot->startDirection = -1;
    bar->StartSwing();
    Frame(2);
    engine::Vector3 at = bar->transform().position();
    float a = Angle() * engine::Mathf::Deg2Rad;
    EXPECT_NEAR(at.x, 3 * std::sin(a), 1e-3f);
    EXPECT_NEAR(at.y, 10 - 3 * std::cos(a), 1e-3f);
    auto hits = engine::Physics::OverlapCapsule(at + engine::Vector3(0, 0, -0.1f), at + engine::Vector3(0, 0, 0.1f), 0.1f,
                                                1 << 10);
    bool found = false;
    for (engine::Collider* c : hits) found |= c->gameObject() == bar->gameObject();
    EXPECT_TRUE(found);
}

// With the clock stopped (time scale 0) the frame time is 0: the simulated swing still steps at a
// small fixed time instead of never arriving, and the pivot holds.
TEST_F(SwingPendulumTest, AStoppedClockStillGivesAStopTime) {
    Load();
    engine::Time::timeScale = 0;
    Frame();
    bar->StartSwing();
    engine::LogCapture log;
    SwingStopData stop = bar->GetStopData();
    EXPECT_GT(stop.stopTime, 0.0f);
    EXPECT_NEAR(stop.stopTime, 184 * kFrame, 0.05f);  // the same time, in finer steps
    EXPECT_TRUE(log.Lines().empty());
    Frame(10);
    EXPECT_EQ(Angle(), 0.0f);
    engine::Time::timeScale = 1;
}
