#include <gtest/gtest.h>

#include "GameTestBase.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/props/visual/Prototypes.h"

using engine::Engine;
using engine::Object;
using engine::Vector3;

namespace {

class PrototypesTest : public GameTestBase {};

// The preview asks again every half second from where the player is now, so its path follows the player.
TEST_F(PrototypesTest, ThePathPreviewFollowsThePlayerEveryHalfSecond) {
    std::vector<Object*> roots = LoadFixture("standings/route_course.json");
    ASSERT_EQ(roots.size(), 1u);
    Object* level = roots[0];
    Object* player = Engine::CreateObject("player");
    player->transform().SetPosition(level->transform().position() + Vector3(10, 1, 0));
    test* preview = Engine::CreateObject("preview")->AddComponent<test>();
    preview->agent = level->GetComponentInChildren<engine::NavMeshAgent>();
    preview->player = player;
    preview->finishPosition = level->FindChild("FinishPosition");
    ASSERT_TRUE(RunUntil([&] { return !preview->path.empty(); }, 5));
    const Vector3 finish = level->FindChild("FinishPosition")->transform().position();
    EXPECT_NEAR((preview->path.back() - finish).magnitude(), 0.0f, 1e-3f);
    const Vector3 firstFrom = preview->path.front();
    player->transform().SetPosition(level->transform().position() + Vector3(20, 5, 0));
    Frame(20);  // a third of a second: the last answer still stands
    EXPECT_NEAR((preview->path.front() - firstFrom).magnitude(), 0.0f, 1e-3f);
    Frame(20);
    EXPECT_GT((preview->path.front() - firstFrom).magnitude(), 1.0f);
}

// Without an agent, a player or a finish the preview and the agent try-out ask nothing; a missing
// animator leaves the pose try-out idle.
TEST_F(PrototypesTest, MissingPartsLeaveTheTryOutsIdle) {
    test* preview = Engine::CreateObject("preview")->AddComponent<test>();
    testNavigation* nav = Engine::CreateObject("nav")->AddComponent<testNavigation>();
    AnimTest* pose = Engine::CreateObject("pose")->AddComponent<AnimTest>();
    Frame(60);
    EXPECT_TRUE(preview->path.empty());
    EXPECT_FALSE(nav->agent);
    EXPECT_FALSE(pose->animator);
}

}  // namespace
