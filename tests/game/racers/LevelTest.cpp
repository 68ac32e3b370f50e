// The level root: game events, standings requests, gold paths and the tester props group.
#include "engine/core/Engine.h"
#include "game/flow/FlowTestSupport.h"
#include "game/flow/Level.h"
#include "game/standings/NavMeshManager.h"
#include "game/racers/SettingsManager.h"

// Builds a level root by hand and checks how Level answers game events, gold types and tester
// settings. Standings activity is read from the pass start stamp on the NavMeshManager, and the
// visibility of paths and props from activeSelf. MakeLevel wires the object before any test runs a
// frame.
class LevelTest : public FlowTest {
protected:
    Level* MakeLevel(NavMeshManager** nav = nullptr) {
        engine::Object* root = engine::Engine::CreateObject("level");
        auto* n = root->AddComponent<NavMeshManager>();
        if (nav) *nav = n;
        engine::Object* props = engine::Engine::CreateObject("props", root);
        engine::Object* normal = engine::Engine::CreateObject("normalGold", root);
        engine::Object* bonus = engine::Engine::CreateObject("bonusGold", root);
        // Level is added while the root is inactive, so its activation code first runs at
        // SetActive(true), when all four references are filled in.
        root->SetActive(false);
        Level* l = root->AddComponent<Level>();
        l->navMesh = n;
        l->props = props;
        l->normalGoldPath = normal;
        l->bonusGoldPath = bonus;
        root->SetActive(true);
        return l;
    }
};

TEST_F(LevelTest, RunsStandingsOnlyWhileItsRaceRunsAndNotInBonusRaces) {
    GameManager* gm = NewManager();
    NavMeshManager* nav = nullptr;
    Level* level = MakeLevel(&nav);
    // Each standings pass stamps its start time; none runs before the race.
    nav->passStartTime = -1;
    Frame(3);
    EXPECT_EQ(nav->passStartTime, -1);
    GameManager::GameStartedEvent.Invoke(level);
    Frame(3);
    // The stamp equals the current time after three frames, so passes keep being requested instead
    // of running once at the start.
    EXPECT_EQ(nav->passStartTime, engine::Time::time);
    gm->isBonusMode = true;
    float last = nav->passStartTime;
    Frame(3);
    EXPECT_EQ(nav->passStartTime, last);
    gm->isBonusMode = false;
    // The player's result (raised by the flow as GameFinishedEvent) stops the requests.
    level->OnGameFinished(GameMode::fixedLap, 1);
    // Bonus mode is off again here, so only the result can keep the stamp unchanged.
    Frame(3);
    EXPECT_EQ(nav->passStartTime, last);
    // A destroyed level no longer reacts.
    engine::Handle<Level> h(level);
    engine::Engine::Destroy(level->gameObject());
    Frame();
    EXPECT_FALSE(h);
    EXPECT_EQ(GameManager::GameStartedEvent.Count(), 0u);
    EXPECT_EQ(GameManager::GameFinishedEvent.IsSubscribed(level), false);
}

TEST_F(LevelTest, GoldPathsAndThePropsGroup) {
    Level* level = MakeLevel();
    EXPECT_FALSE(level->props->activeSelf());  // no tester settings: hidden
    struct Case {
        GoldType type;
        bool normal, bonus;
    } cases[] = {{GoldType::Normal, true, false}, {GoldType::Bonus, false, true}, {GoldType::None, false, false}};
    for (auto& tc : cases) {
        level->SetGoldType(tc.type);
        EXPECT_EQ(level->normalGoldPath->activeSelf(), tc.normal);
        EXPECT_EQ(level->bonusGoldPath->activeSelf(), tc.bonus);
    }
    // 7 matches none of the three tested types and must not show the normal path.
    level->SetGoldType(static_cast<GoldType>(7));
    EXPECT_FALSE(level->normalGoldPath->activeSelf());
    auto* settings = engine::Engine::CreateObject("settings")->AddComponent<SettingsManager>();
    settings->useProps = true;
    // The settings object appeared after the level was activated, so the root is switched off and
    // on to make the level look again.
    level->gameObject()->SetActive(false);
    level->gameObject()->SetActive(true);
    EXPECT_TRUE(level->props->activeSelf());
}
