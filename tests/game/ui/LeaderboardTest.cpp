// The finish screen's leaderboard as shipped (five rows in prefabs/ui/Finish.json), filled from the
// game manager's finished list the way the flow and the finish screen fill it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTestBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/flow/GameManager.h"
#include "game/racers/Controller.h"
#include "game/ui/FinishUi.h"

using GameUI::FinishUi;
using GameUI::LeaderboardItem;

class LeaderboardTest : public GameTestBase {
protected:
    FinishUi* ui = nullptr;
    GameManager* gm = nullptr;
    std::vector<engine::Handle<Controller>> racers;  // 0 is the player
    void SetUp() override {
        GameTestBase::SetUp();
        engine::LogCapture quiet;  // bare racers complain about their missing body
        LoadFixture("ui/hud-finish-scene.json");
        ui = engine::Engine::FindObjectOfType<FinishUi>(true);
        gm = GameManager::Instance.Get();
        ASSERT_NE(ui, nullptr);
        const char* names[] = {"Player1", "Korti", "lolly", "lover", "Zed", "Ash", "Moe"};
        for (int i = 0; i < 7; ++i) {
            engine::Object* o = engine::Engine::CreateObject(names[i]);
            auto* c = o->AddComponent<Controller>();
            c->playerName = names[i];
            racers.emplace_back(c);
        }
        Frame();
        for (int i = 0; i < 7; ++i) racers[i]->isAIPlayer = i != 0;
    }
    struct Row {
        bool active;
        const char* rank;  // "" when the crown stands in for it
        const char* name;
        bool player;
    };
    void Expect(const std::vector<Row>& rows) {
        auto& items = ui->leaderBoardPanel.leaderBoardItems;
        ASSERT_EQ(items.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE("row " + std::to_string(i));
            LeaderboardItem* it = items[i].Get();
            EXPECT_EQ(it->gameObject()->activeSelf(), rows[i].active);
            if (!rows[i].active) continue;
            const bool crown = std::string(rows[i].rank).empty();
            EXPECT_EQ(it->crownImage->gameObject()->activeSelf(), crown);
            EXPECT_EQ(it->rankText->gameObject()->activeSelf(), !crown);
            if (!crown) { EXPECT_EQ(it->rankText->text, rows[i].rank); }
            EXPECT_EQ(it->playerNameText->text, rows[i].name);
            EXPECT_EQ(it->background->color, rows[i].player ? it->firstPlayerBgColor : it->defaultBgColor);
            EXPECT_EQ(it->playerNameText->color, rows[i].player ? it->firstPlayerNameColor : it->defaultNameColor);
        }
    }
    void Finished(std::initializer_list<int> order) {
        gm->finishedPlayers.clear();
        for (int i : order) gm->finishedPlayers.push_back(racers[i]);
    }
    float Height() const { return ui->leaderBoardPanel.leaderBoard->sizeDelta.y; }
};

TEST_F(LeaderboardTest, RowsForEachModeAndStageOfTheRace) {
    gm->activePlayerCount = 4;
    // Fixed laps, the player second, two racers still running.
    Finished({1, 0});
    ui->FillFixedLapLeaderboard();
    Expect({{true, "", "Korti", false}, {true, "2.", "Player1", true}, {true, "3.", "?", false}, {true, "4.", "?", false},
            {false, "", "", false}});
    // Battle royale, the player out first: bottom row, the places above still open (rank 1 crowned).
    Finished({0});
    ui->FillBattleRoyaleLeaderboard();
    Expect({{true, "", "?", false}, {true, "2.", "?", false}, {true, "3.", "?", false}, {true, "4.", "Player1", true},
            {false, "", "", false}});
    // Battle royale over: the winner on top, the first out at the bottom.
    Finished({0, 2, 3, 1});
    ui->FillBattleRoyaleLeaderboard();
    Expect({{true, "", "Korti", false}, {true, "2.", "lover", false}, {true, "3.", "lolly", false},
            {true, "4.", "Player1", true}, {false, "", "", false}});
    const float four = Height();
    // Three racers: the fourth row goes and the frame loses one row and one gap.
    gm->activePlayerCount = 3;
    Finished({});
    ui->FillFixedLapLeaderboard();
    Expect({{true, "", "?", false}, {true, "2.", "?", false}, {true, "3.", "?", false}, {false, "", "", false},
            {false, "", "", false}});
    EXPECT_FLOAT_EQ(four - Height(), 80 + 10);
    EXPECT_FLOAT_EQ(Height(), 22 + 45 + 10 * 2 + 80 * 3);
}

TEST_F(LeaderboardTest, MoreFinishersThanRowsDoNotBreakTheList) {
    engine::LogCapture log;
    gm->activePlayerCount = 7;
    Finished({1, 2, 3, 4, 5, 6, 0});
    ui->FillBattleRoyaleLeaderboard();
    EXPECT_TRUE(log.Contains("finished count more than 5! : 4"));
    // The five rows show the first five out, the first out at the bottom; the rest have no row.
    Expect({{true, "", "Ash", false}, {true, "2.", "Zed", false}, {true, "3.", "lover", false}, {true, "4.", "lolly", false},
            {true, "5.", "Korti", false}});
    ui->FillFixedLapLeaderboard();
    Expect({{true, "", "Korti", false}, {true, "2.", "lolly", false}, {true, "3.", "lover", false}, {true, "4.", "Zed", false},
            {true, "5.", "Ash", false}});
    // A racer gone from the scene keeps its place as an open one.
    gm->activePlayerCount = 2;
    Finished({1, 0});
    engine::Engine::Destroy(racers[1]->gameObject());
    Frame();
    ui->FillFixedLapLeaderboard();
    Expect({{true, "", "?", false}, {true, "2.", "Player1", true}, {false, "", "", false}, {false, "", "", false},
            {false, "", "", false}});
}
