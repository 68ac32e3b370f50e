#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavRoute.h"

using engine::Engine;
using engine::NavMeshAgent;
using engine::NavRoute;
using engine::Vector3;

namespace {

engine::Json ReadFixture(const std::string& rel) {
    std::ifstream in(std::string(LEAPWAY_SOURCE_DIR) + "/tests/fixtures/" + rel);
    return engine::Json::parse(in);
}

void ExpectNear(const Vector3& a, const Vector3& b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

class NavMeshAgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        std::vector<std::string> errors;
        auto roots = engine::Scene::LoadJson(ReadFixture("standings/route_course.json")["objects"], "route_course.json",
                                             nullptr, errors);
        ASSERT_TRUE(errors.empty()) << errors.front();
        ASSERT_EQ(roots.size(), 1u);
        agent = roots[0]->GetComponentInChildren<NavMeshAgent>();
        ASSERT_NE(agent, nullptr);
        finish = roots[0]->FindChild("FinishPosition")->transform().position();
    }
    void TearDown() override { Engine::Reset(); }

    NavMeshAgent* agent = nullptr;
    Vector3 finish;
};

}  // namespace

// The course is spawned at x = 100: floor y = 1 from x 100 to 120, wall at x 120 up to y 9, upper floor back to x 100.
TEST_F(NavMeshAgentTest, PathFollowsTheRouteFromTheProjectionToTheDestination) {
    struct Case {
        const char* what;
        Vector3 at;
        float remaining;
        std::vector<Vector3> corners;
    };
    const Case cases[] = {
        {"on the floor", {102, 1.5f, 1}, 46, {{102, 1, 0}, {120, 1, 0}, {120, 9, 0}, {100, 9, 0}}},
        {"before the first point", {99, 1, 1}, 48, {{100, 1, 0}, {120, 1, 0}, {120, 9, 0}, {100, 9, 0}}},
        {"on the climb", {119.5f, 5, 1}, 24, {{120, 5, 0}, {120, 9, 0}, {100, 9, 0}}},
        {"on the upper floor", {110, 9.5f, 1}, 10, {{110, 9, 0}, {100, 9, 0}}},
        {"at the finish", {100, 9, 1}, 0, {{100, 9, 0}, {100, 9, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(agent->Warp(c.at));
        ASSERT_TRUE(agent->SetDestination(finish));
        Engine::RunFrame(1.0f / 60);
        ASSERT_TRUE(agent->hasPath());
        const auto& corners = agent->path().corners;
        ASSERT_EQ(corners.size(), c.corners.size());
        for (size_t i = 0; i < corners.size(); ++i) ExpectNear(corners[i], c.corners[i], "corner " + std::to_string(i));
        EXPECT_NEAR(agent->path().Length(), c.remaining, 1e-3f);
        EXPECT_NEAR(agent->remainingDistance(), c.remaining, 1e-3f);
    }
}

TEST_F(NavMeshAgentTest, OnTheRouteWithinTheCaptureRadiusOnly) {
    struct Case {
        Vector3 at;
        bool on;
    };
    // Floor at y 1, upper floor at y 9, radius 3; depth never matters.
    const Case cases[] = {
        {{110, 1, 1}, true},   {{110, 4, 1}, true},    {{110, 4.01f, 1}, false}, {{110, 5.99f, 1}, false},
        {{110, 6, -7}, true},  {{97.5f, 1, 1}, true},  {{96.9f, 1, 1}, false},   {{123, 5, 1}, true},
        {{123.2f, 5, 1}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(agent->Warp(c.at), c.on) << c.at.x << "," << c.at.y;
        EXPECT_EQ(agent->isOnNavMesh(), c.on) << c.at.x << "," << c.at.y;
        ExpectNear(agent->transform().position(), c.at, "the agent stands where it was placed");
    }
    agent->captureRadius = 5;
    EXPECT_TRUE(agent->Warp({110, 5.99f, 1}));
}

TEST_F(NavMeshAgentTest, RequestsAreRefusedOffTheRouteAndPendUntilTheNextFrame) {
    // Off the route (in the air above the course): refused, no path.
    agent->Warp({110, 5, 1});
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination(finish));
    EXPECT_FALSE(agent->pathPending());
    EXPECT_FALSE(agent->hasPath());

    // On the route but with a destination nowhere near it: refused too.
    agent->Warp({105, 1, 1});
    EXPECT_FALSE(agent->SetDestination({100, 30, 0}));
    EXPECT_FALSE(agent->hasPath());

    // Accepted: pending, with no path to read, until the next frame.
    ASSERT_TRUE(agent->SetDestination(finish));
    EXPECT_TRUE(agent->pathPending());
    EXPECT_FALSE(agent->hasPath());
    EXPECT_TRUE(agent->path().corners.empty());
    Engine::RunFrame(1.0f / 60);
    EXPECT_FALSE(agent->pathPending());
    ASSERT_TRUE(agent->hasPath());
    EXPECT_NEAR(agent->path().Length(), 43, 1e-3f);

    // A new placement drops the old path.
    agent->Warp({110, 1, 1});
    EXPECT_FALSE(agent->hasPath());

    // The immediate query answers at once and leaves the agent's own path alone.
    engine::NavMeshPath p;
    ASSERT_TRUE(agent->CalculatePath(finish, p));
    EXPECT_NEAR(p.Length(), 38, 1e-3f);
    EXPECT_FALSE(agent->hasPath());

    // A disabled agent is on no route.
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination(finish));
    EXPECT_FALSE(agent->CalculatePath(finish, p));
}

TEST(NavRouteTest, EquallyNearPartsOfTheRouteCountTheOneFurtherAlong) {
    Engine::Reset();
    engine::Object* o = Engine::CreateObject("route");
    auto* route = o->AddComponent<NavRoute>();
    // A course doubling back 4 units higher: (5, 2) is 2 from both floors.
    route->points = {{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}};
    EXPECT_NEAR(route->Length(), 24, 1e-5f);
    engine::RouteProjection p = route->Project({5, 2, 1});
    ASSERT_TRUE(p.valid);
    EXPECT_NEAR(p.along, 19, 1e-4f);
    EXPECT_NEAR(p.offset, 2, 1e-4f);
    // Slightly nearer the lower floor: the lower floor wins.
    p = route->Project({5, 1.9f, 1});
    EXPECT_NEAR(p.along, 5, 1e-4f);

    // Backwards along the route, corners in travel order.
    auto corners = route->Between(route->Project({2, 4, 0}), route->Project({8, 0, 0}));
    ASSERT_EQ(corners.size(), 4u);
    ExpectNear(corners[1], {10, 4, 0}, "first corner back");
    ExpectNear(corners[2], {10, 0, 0}, "second corner back");
    Engine::Reset();
}

TEST(NavRouteTest, AgentWithoutARouteIsOffTheRouteWithOneLogLine) {
    Engine::Reset();
    engine::LogCapture log;
    auto* agent = Engine::CreateObject("lonely agent")->AddComponent<NavMeshAgent>();
    EXPECT_FALSE(agent->Warp({0, 0, 1}));
    EXPECT_FALSE(agent->SetDestination({0, 0, 0}));
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_EQ(log.Count("has no route"), 1);
    Engine::Reset();
}
