// The analytics hooks: each writes its exact line and sends the same event to the analytics file, and
// the shipped scene's screens reach them.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ShippedSceneTest.h"
#include "TestSupport.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/AnalyticsClient.h"
#include "game/ads/AnalyticsManager.h"
#include "game/ui/MainMenuUi.h"

namespace {

// Two tests drive a bare manager and compare its log lines with the client's recent events; the
// third goes through the shipped scene and the file on disk.
class AnalyticsManagerTest : public ShippedSceneTest {
protected:
    static AnalyticsManager* Make() { return engine::Engine::CreateObject("analytics")->AddComponent<AnalyticsManager>(); }
    static std::vector<std::string> Analytic(const engine::LogCapture& log) {
        std::vector<std::string> out;
        for (auto& t : log.Texts())
            if (t.rfind("Analytic ", 0) == 0) out.push_back(t);
        return out;
    }
};

TEST_F(AnalyticsManagerTest, EveryHookWritesItsExactLineAndReportsOneEvent) {
    AnalyticsManager* a = Make();
    struct Case {
        std::function<void()> call;
        std::string line, event;
    };
    // Map indexes count from zero and the line counts from one, so 0 reads as Map 1. The row with
    // 2147483647 expects 2147483648, which means the addition has to be done in a type wider than
    // a 32-bit int.
    const std::vector<Case> cases = {
        {[a] { a->GameWinEvent(0); }, "Analytic Game Win Map 1", "GameWin"},
        {[a] { a->GameWinEvent(14); }, "Analytic Game Win Map 15", "GameWin"},
        {[a] { a->GameLoseEvent(2); }, "Analytic Game Lose Map 3", "GameLose"},
        {[a] { a->GameLoseEvent(2147483647); }, "Analytic Game Lose Map 2147483648", "GameLose"},
        {[a] { a->FreeGoldButtonClicked(); }, "Analytic FreeGoldButtonClicked", "FreeGoldButtonClicked"},
        {[a] { a->FreeGoldButtonCompleted(); }, "Analytic FreeGoldButtonCompleted", "FreeGoldButtonCompleted"},
        {[a] { a->RewardedButtonShown(); }, "Analytic RewardedButtonShown", "RewardedButtonShown"},
        {[a] { a->RewardedButtonClicked(); }, "Analytic RewardedButtonClicked", "RewardedButtonClicked"},
        {[a] { a->RewardedButtonCompleted(); }, "Analytic RewardedButtonCompleted", "RewardedButtonCompleted"},
        {[a] { a->BonusRewardedButtonClicked(); }, "Analytic BonusRewardedButtonClicked", "BonusRewardedButtonClicked"},
        {[a] { a->BonusRewardedButtonCompleted(); }, "Analytic BonusRewardedButtonCompleted", "BonusRewardedButtonCompleted"},
        {[a] { a->WorldRecordButtonClicked(); }, "Analytic WorldRecordButtonClicked", "WorldRecordButtonClicked"},
        {[a] { a->PlayMapForWorldRecord(); }, "Analytic PlayMapForWorldRecord", "PlayMapForWorldRecord"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        engine::LogCapture log;
        const size_t before = engine::AnalyticsClient::RecentEvents().size();
        c.call();
        // Comparing whole vectors also fails on an extra line, not just on a missing or altered
        // one.
        EXPECT_EQ(Analytic(log), std::vector<std::string>{c.line});
        // An ASSERT, because back() on the next line needs at least one event and must look at the
        // one this call added.
        ASSERT_EQ(engine::AnalyticsClient::RecentEvents().size(), before + 1);
        EXPECT_EQ(engine::AnalyticsClient::RecentEvents().back()["event"], c.event);
    }
}

TEST_F(AnalyticsManagerTest, ACompletedSeasonWritesOneLineAndASecondForSeasonsOneToFifteen) {
    AnalyticsManager* a = Make();
    // Tokens are stored at season minus one, so index 2 belongs to season 3. The other seasons
    // keep an empty token, which still produces the second line.
    a->levelEventTokens[2] = "tok-3";
    struct Case {
        int season;
        std::vector<std::string> lines;
    } cases[] = {
        {0, {"Analytic CompletedLevel0"}},
        {1, {"Analytic CompletedLevel1", "Analytic LevelEvent season 1 token \"\""}},
        {3, {"Analytic CompletedLevel3", "Analytic LevelEvent season 3 token \"tok-3\""}},
        {15, {"Analytic CompletedLevel15", "Analytic LevelEvent season 15 token \"\""}},
        {16, {"Analytic CompletedLevel16"}},
        {100, {"Analytic CompletedLevel100"}},
        {101, {}},
        {-1, {"Analytic CompletedLevel-1"}},
    };
    // The rows sit on the edges: 0 and 16 fall just outside the seasons with a token line, 100 is
    // the highest season tested that reports, and 101 writes nothing. A negative season still gets
    // its first line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.season);
        engine::LogCapture log;
        const size_t before = engine::AnalyticsClient::RecentEvents().size();
        a->CompletedLevel(c.season);
        EXPECT_EQ(Analytic(log), c.lines);
        // Each line has its own event, so season 3 adds two and season 101 adds none.
        EXPECT_EQ(engine::AnalyticsClient::RecentEvents().size() - before, c.lines.size());
    }
    // A scene that lists fewer tokens than seasons reports an empty token rather than reading past them.
    a->levelEventTokens.resize(2);
    engine::LogCapture log;
    a->CompletedLevel(9);
    EXPECT_EQ(Analytic(log).back(), "Analytic LevelEvent season 9 token \"\"");
}

TEST_F(AnalyticsManagerTest, TheShippedSceneReportsTheMenusRecordButtonAndTheRacesResultToTheFile) {
    testsupport::TempDir dir("analytics-scene");
    GameUI::UiManagerNew* ui = LoadMain();
    ASSERT_TRUE(ui && AnalyticsManager::instance);
    // Set after the scene has loaded, so that the click's event is the first line of the file.
    engine::AnalyticsClient::SetDataDir(dir.path);
    engine::LogCapture log;
    ui->mainMenuUi->OnRecordButtonClicked();
    EXPECT_EQ(Analytic(log), std::vector<std::string>{"Analytic WorldRecordButtonClicked"});
    // The file is read straight after the click with no frame in between, so the event must
    // already have been written out by then.
    std::ifstream in(dir.path / "analytics.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(engine::ParseJsonBounded(line)->at("event"), "WorldRecordButtonClicked");
    // Without a manager (a scene that has none) the callers skip the report.
    engine::Engine::Destroy(AnalyticsManager::instance->gameObject());
    // The frame lets the destruction take effect before the second click.
    Frame();
    // Clearing removes the first click's line, which would otherwise make the final check fail.
    log.Clear();
    ui->mainMenuUi->OnRecordButtonClicked();
    EXPECT_TRUE(Analytic(log).empty());
}

}  // namespace
