// The predictor against the real thing: a fixture level, the racer prefab in the scene's Bullet
// world, and the predictor's own world stepped by hand beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "game/props/Trampoline.h"
#include "game/racers/PhysicsSimulation.h"
#include "game/racers/RacerTestSupport.h"

using engine::Vector3;

class JumpPathPredictorTest : public RacerTest {
protected:
    void TearDown() override {
        PhysicsSimulation::ForgetInstance();
        RacerTest::TearDown();
    }
    static Trampoline* Pad() { return engine::Engine::Find("trampoline")->GetComponent<Trampoline>(); }
};

// The real racer runs onto the pad and is thrown; the proxy launched from the same spot follows
// the same path until the racer lands.
TEST_F(JumpPathPredictorTest, TrampolinePathMatchesARealBounce) {
    LoadFixture("preview/pad.json");
    StartRace();
    Controller* racer = Racer();
    ASSERT_NE(racer, nullptr);
    float stamp = racer->GetLastJumpTime();
    ASSERT_TRUE(RunUntil([&] { return racer->GetLastJumpTime() != stamp; }, 600));
    std::vector<Vector3> real{Position(racer)};
    int steps = engine::Physics::StepCount();
    while (real.size() < 400) {
        Frame();
        if (engine::Physics::StepCount() == steps) continue;
        steps = engine::Physics::StepCount();
        real.push_back(Position(racer));
        // The probe may still read the pad's ground in the launch's first frame.
        if (real.size() > 5 && racer->GetState() == PlayerState::OnGround) break;
    }
    ASSERT_EQ(racer->GetState(), PlayerState::OnGround);
    ASSERT_GT(real.back().x, real.front().x + 5);

    PhysicsSimulation* sim = PhysicsSimulation::Instance();
    CollisionCheck* proxy = sim->Proxy();
    ASSERT_NE(proxy, nullptr);
    std::vector<Vector3> predicted =
        sim->TrampolineSimulation(real.front() - Vector3(0, proxy->GetHalfPlayerHeight(), 0), *Pad());
    ASSERT_GE(predicted.size(), real.size() - 1);
    float worst = 0;
    for (size_t i = 0; i + 1 < real.size(); ++i) worst = std::max(worst, Vector3::Distance(real[i], predicted[i]));
    std::printf("trampoline path: %zu points until landing, largest gap %.5f units\n", real.size() - 1, worst);
    EXPECT_LT(worst, 0.1f);
    // The path ends on the ground, where the racer landed.
    EXPECT_NEAR(predicted.back().x, real.back().x, 0.3f);
}

// Every run leaves the proxy at rest with its drive on, the live scene's physics untouched, and the
// props' previews store their three paths; a jump preview from the ground needs more than 0.1 s.
TEST_F(JumpPathPredictorTest, PreviewsStoreTheirPathsAndLeaveTheSceneAlone) {
    LoadFixture("preview/pad.json");
    Frame();
    int sceneSteps = engine::Physics::StepCount();
    PhysicsSimulation* sim = PhysicsSimulation::Instance();
    sim->CalculatePaths(*Pad());
    EXPECT_EQ(engine::Physics::StepCount(), sceneSteps);
    ASSERT_EQ(Pad()->paths.size(), 3u);
    for (auto& path : Pad()->paths) {
        ASSERT_GT(path.size(), 10u);
        EXPECT_GT(path.back().x, 25);
        EXPECT_LT(path.back().x, 45);
    }
    // From the pad's middle, its left and its right edge: launched half a unit apart.
    EXPECT_NEAR(Pad()->paths[1].front().x - Pad()->paths[0].front().x, 0.5f, 1e-4f);
    EXPECT_NEAR(Pad()->paths[2].front().x - Pad()->paths[0].front().x, -0.5f, 1e-4f);
    CollisionCheck* proxy = sim->Proxy();
    EXPECT_EQ(proxy->Velocity(), Vector3::zero());

    proxy->SetPlayerPosition({5, 3, 0});
    sim->SnapGround();
    EXPECT_NEAR(proxy->Position().y, 1, 1e-3f);
    sim->JumpSimulation();
    ASSERT_GT(sim->recordedPath.size(), 5u);  // not ended at once on the ground it starts from
    EXPECT_TRUE(sim->doubleJumpEnable);
    EXPECT_NEAR(proxy->Position().x, 5, 1e-3f);  // put back
    size_t jumpLength = sim->recordedPath.size();
    Vector3 half = sim->GetDoubleJumpPoint();
    sim->DoubleJump();
    EXPECT_FALSE(sim->doubleJumpEnable);
    // The jump path up to its middle, then the second jump from there, which lands further on.
    ASSERT_GT(sim->recordedPath.size(), jumpLength / 2);
    size_t at = 0;
    while (at < sim->recordedPath.size() && Vector3::Distance(sim->recordedPath[at], half) > 1e-3f) ++at;
    ASSERT_LT(at, sim->recordedPath.size());
    EXPECT_LE(at, jumpLength / 2 + 1);
    EXPECT_GT(sim->recordedPath.back().x, half.x + 3);
}

// A trampoline thrown into a wall slides down it and ends only on the ground.
TEST_F(JumpPathPredictorTest, TrampolinePreviewRunsDownAWallToTheGround) {
    LoadFixture("preview/pad.json");
    Frame();
    PhysicsSimulation* sim = PhysicsSimulation::Instance();
    Trampoline* pad = Pad();
    pad->jumpDirection = {1, 1, 0};  // straight into the wall at x 60
    auto path = sim->TrampolineSimulation({50, 0.5f, 0}, *pad);
    ASSERT_FALSE(path.empty());
    EXPECT_LT(path.size(), size_t(PhysicsSimulation::kMaxSteps));
    bool touchedWall = std::any_of(path.begin(), path.end(), [](const Vector3& p) { return p.x > 58.5f; });
    EXPECT_TRUE(touchedWall);
    // Down the wall's face to the ground: the last point is one step above it.
    float highest = 0;
    for (auto& p : path) highest = std::max(highest, p.y);
    EXPECT_GT(highest, 3);
    EXPECT_NEAR(path.back().x, 59, 0.05f);
    EXPECT_LT(path.back().y, 1.6f);
}

TEST_F(JumpPathPredictorTest, DoubleJumpPointAndTrimOnShortPaths) {
    LoadFixture("preview/pad.json");
    PhysicsSimulation* sim = PhysicsSimulation::Instance();
    sim->recordedPath = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
    EXPECT_EQ(sim->GetDoubleJumpPoint(), Vector3(2, 0, 0));
    sim->doubleJumpRange = 0.75f;
    EXPECT_EQ(sim->GetDoubleJumpPoint(), Vector3(2, 1, 0));
    sim->doubleJumpRange = 1.5f;
    EXPECT_EQ(sim->GetDoubleJumpPoint(), Vector3::zero());
    sim->TrimPathAtPoint({2, 1, 0});
    EXPECT_EQ(sim->recordedPath.size(), 2u);

    sim->recordedPath = {{1, 1, 0}};
    EXPECT_EQ(sim->GetDoubleJumpPoint(), Vector3::zero());
    engine::LogCapture log;
    sim->TrimPathAtPoint({0, 0, 0});
    EXPECT_EQ(sim->recordedPath.size(), 1u);
    EXPECT_TRUE(log.Contains("Double Jump Failed"));
    sim->DoubleJump();  // nothing to continue: skipped, not run from the origin
    EXPECT_EQ(sim->recordedPath.size(), 1u);
}

// Each kick volume the thrown proxy passes through acts once per run, however many steps it stays
// inside; the next run starts with both armed again.
TEST_F(JumpPathPredictorTest, EachKickVolumeActsOncePerRun) {
    LoadFixture("preview/kicks.json");
    Frame();
    PhysicsSimulation* sim = PhysicsSimulation::Instance();
    Trampoline* pad = Pad();
    engine::Object* kickB = engine::Engine::Find("kickB");
    for (int run = 0; run < 2; ++run) {
        engine::LogCapture log;
        auto path = sim->TrampolineSimulation({10, 0.5f, 0}, *pad);
        sim->ResetPlayer();
        int kicks = 0;
        for (const auto& line : log.Lines()) kicks += line.text == "break force";
        EXPECT_EQ(kicks, 2) << "run " << run;
    }
    // Without the second volume the throw is one kick weaker and lands sooner.
    auto both = sim->TrampolineSimulation({10, 0.5f, 0}, *pad);
    sim->ResetPlayer();
    kickB->SetActive(false);
    sim->RebuildWorld();
    auto one = sim->TrampolineSimulation({10, 0.5f, 0}, *pad);
    EXPECT_LT(one.back().x, both.back().x - 0.5f);
}
