#include <string>
#include <vector>

#include "StandingsTestSupport.h"
#include "game/standings/RankingManager.h"

using engine::Color;

namespace {

class RankingManagerTest : public StandingsTest {
protected:
    void SetUp() override {
        StandingsTest::SetUp();
        auto roots = LoadFixture("standings/panel.json");
        ASSERT_EQ(roots.size(), 1u);
        panel = roots[0]->GetComponent<RankingManager>();
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->rankItems.size(), 5u);
    }
    RankItem* Row(int i) const { return panel->rankItems[static_cast<size_t>(i)].Get(); }
    std::string TextOf(int i) const { return Row(i)->playerName->text; }
    static bool Shown(const engine::Handle<engine::Object>& o) { return o->activeSelf(); }
    // Racers with the given ranks, in list order; the first is the player's racer.
    std::vector<Controller*> Field(std::initializer_list<int> ranks) {
        std::vector<Controller*> out;
        int i = 0;
        for (int r : ranks) {
            Controller* c = Racer(std::string(1, static_cast<char>('A' + i)), {0, 0, 0}, 0, i != 0);
            c->playerRank = r;
            out.push_back(c);
            ++i;
        }
        return out;
    }

    RankingManager* panel = nullptr;
};

}  // namespace

TEST_F(RankingManagerTest, ARowIsCreatedFreeAndResetShowsOneRowPerRacer) {
    EXPECT_EQ(RankingManager::Instance.Get(), panel);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Row(i)->shownPlayerId, -1);
        EXPECT_FALSE(Shown(Row(i)->eliminatedRed) || Shown(Row(i)->outlineGo) || Shown(Row(i)->lastPlayerImage));
    }
    struct Case {
        int racers;
        int rowsShown;
    };
    for (Case c : {Case{3, 3}, Case{1, 0}, Case{5, 5}, Case{2, 2}, Case{0, 0}}) {
        gm->activePlayerCount = c.racers;
        panel->ResetRanking();
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Row(i)->gameObject()->activeSelf(), i < c.rowsShown) << c.racers << " racers, row " << i;
    }
}

TEST_F(RankingManagerTest, RowsFollowTheRanksAndLeaveUnchangedRowsAlone) {
    auto f = Field({1, 2, 3});
    panel->SetRanking();
    EXPECT_EQ(TextOf(0), "1. A");
    EXPECT_EQ(TextOf(1), "2. B");
    EXPECT_EQ(TextOf(2), "3. C");
    EXPECT_EQ(panel->rankedRacers.size(), 3u);

    // The player's row: outline and a black name; the computer racers': white names, no outline.
    EXPECT_TRUE(Shown(Row(0)->outlineGo));
    EXPECT_EQ(Row(0)->playerName->color, Color::black());
    EXPECT_FALSE(Shown(Row(1)->outlineGo));
    EXPECT_EQ(Row(1)->playerName->color, Color::white());

    // A and B swap: both rows are rewritten; C keeps its place and its row is not touched.
    Row(2)->playerName->text = "untouched";
    f[0]->playerRank = 2;
    f[1]->playerRank = 1;
    panel->SetRanking();
    EXPECT_EQ(TextOf(0), "1. B");
    EXPECT_FALSE(Shown(Row(0)->outlineGo));
    EXPECT_EQ(Row(0)->playerName->color, Color::white());
    EXPECT_EQ(TextOf(1), "2. A");
    EXPECT_TRUE(Shown(Row(1)->outlineGo));
    EXPECT_EQ(TextOf(2), "untouched");

    // Ranks of 0 or below, or past the five rows, draw nothing and break nothing.
    auto more = Field({0, -1, 6, 7});
    panel->SetRanking();
    EXPECT_EQ(TextOf(3), "");
    EXPECT_EQ(TextOf(4), "");
}

TEST_F(RankingManagerTest, EliminatedAndFinishedRowsFreeze) {
    gm->gameMode = GameMode::battleRoyale;
    auto f = Field({1, 2, 3, 4});
    panel->SetRanking();
    EXPECT_TRUE(Shown(Row(3)->lastPlayerImage)) << "last of four in battle royale";
    EXPECT_FALSE(Shown(Row(2)->lastPlayerImage));

    // D is eliminated: three racers remain, so row 4 turns red and freezes.
    f[3]->isGamePlaying = false;
    panel->EliminatePlayer();
    EXPECT_TRUE(Row(3)->isEliminated);
    EXPECT_TRUE(Shown(Row(3)->eliminatedRed));
    EXPECT_FALSE(Shown(Row(3)->lastPlayerImage));
    f[2]->playerRank = 4;
    f[3]->playerRank = 3;
    panel->SetRanking();
    EXPECT_EQ(TextOf(3), "4. D");
    EXPECT_FALSE(Shown(Row(3)->lastPlayerImage));

    // B finishes second: its row takes its final text and no later racer replaces it.
    panel->PlayerFinished(f[1], 2);
    EXPECT_TRUE(Row(1)->discardUpdate);
    EXPECT_EQ(TextOf(1), "2. B");
    f[0]->playerRank = 2;
    panel->SetRanking();
    EXPECT_EQ(TextOf(1), "2. B");

    // A new race frees every row.
    gm->activePlayerCount = 4;
    panel->ResetRanking();
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(Row(i)->isEliminated || Row(i)->discardUpdate);
        EXPECT_EQ(Row(i)->shownPlayerId, -1);
        EXPECT_FALSE(Shown(Row(i)->eliminatedRed));
    }
}

TEST_F(RankingManagerTest, NoLastPlaceMarkerInFixedLaps) {
    gm->gameMode = GameMode::fixedLap;
    Field({1, 2, 3});
    panel->SetRanking();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Shown(Row(i)->lastPlayerImage)) << i;
}

TEST_F(RankingManagerTest, WithoutAGameManagerThePanelStaysAsItIsWithOneLogLine) {
    Field({1, 2});
    engine::Engine::Destroy(gm->gameObject());
    Frame();
    engine::LogCapture log;
    panel->SetRanking();
    panel->SetRanking();
    panel->EliminatePlayer();
    panel->ResetRanking();
    EXPECT_EQ(log.Count("no game manager"), 1);
    EXPECT_EQ(TextOf(0), "");
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Row(i)->gameObject()->activeSelf());
}
