// The search screen in the shipped scene, on scripted random draws: the bar's steps, the reveal
// times, the stand's row, the names the racers take into the race, and the name table itself.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "ShippedSceneTest.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/services/Application.h"
#include "engine/services/Prefs.h"
#include "game/common/TextFormat.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/GameManager.h"
#include "game/racers/AiSkinManager.h"
#include "game/racers/Controller.h"
#include "game/ui/MultiLanguageControl.h"
#include "game/ui/OpponentNames.h"
#include "game/ui/UiManagerNew.h"

using GameUI::SearchUi;
using GameUI::UiManagerNew;

namespace {

class SearchUiTest : public ShippedSceneTest {
protected:
    SearchUi* LoadMain() {
        UiManagerNew* ui = ShippedSceneTest::LoadMain();
        return ui ? ui->searchUi.Get() : nullptr;
    }
    static float Fraction(SearchUi* s) { return s->BarWidth() / s->barFullWidth; }
    static int Revealed(SearchUi* s) {
        int n = 0;
        for (size_t i = 1; i < s->players.size(); ++i) n += !s->players[i]->playerName->text.empty();
        return n;
    }
};

TEST_F(SearchUiTest, FourRacersRevealOneByOneAsTheBarGrowsThenTheRaceStarts) {
    FirebaseController::ClassicModeOn = true;  // fixed laps: four racers
    SearchUi* search = LoadMain();
    ASSERT_TRUE(search);
    ASSERT_GT(search->barFullWidth, 0);
    // The computer racers' looks draw at the same event; without them the script is the screen's own.
    if (AiSkinManager* looks = AiSkinManager::instance.Get()) engine::Engine::Destroy(looks->gameObject());
    Frame();
    engine::Random::ScriptFloats({0.3f, 0.5f, 0.4f});
    engine::Random::ScriptInts({0, 17, 41, 64});  // the tip, then one draw per name
    bool done = false;
    GameManager::Instance->StartSearching();
    ASSERT_EQ(GameManager::Instance->GetActivePlayerCount(), 4);
    search->searchCallback = [&, inner = search->searchCallback] {
        done = true;
        inner();
    };
    const float t0 = engine::Time::time;
    EXPECT_FLOAT_EQ(Fraction(search), 0.25f);
    // The row is centred on the stand; the fifth slot stands down.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(search->players[i]->gameObject()->activeSelf());
        EXPECT_FLOAT_EQ(search->players[i]->transform().localPosition().z, -3.75f + 2.5f * i);
    }
    EXPECT_FALSE(search->players[4]->gameObject()->activeSelf());
    // The classic tip says 3 where its text has the placeholder.
    const std::string tip = GameUI::MultiLanguageControl::Instance->GetText("classicModeTip1");
    EXPECT_EQ(search->tipText->text, TextFormat::ReplaceEach(tip, "*", "3"));

    std::vector<float> revealAt, fractionAt;
    int seen = 0;
    while (!done && engine::Time::time - t0 < 5) {
        Frame();
        if (Revealed(search) > seen) {
            seen = Revealed(search);
            revealAt.push_back(engine::Time::time - t0);
            fractionAt.push_back(Fraction(search));
        }
    }
    ASSERT_TRUE(done);
    const float doneAt = engine::Time::time - t0;
    const float frame = 1.0f / 60;
    ASSERT_EQ(revealAt.size(), 3u);
    const float expected[] = {0.3f, 0.8f, 1.2f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(revealAt[i], expected[i], 2.5f * frame) << i;
        EXPECT_NEAR(fractionAt[i], (i + 2) / 4.0f, 0.02f) << i;
    }
    EXPECT_NEAR(doneAt - revealAt[2], 1.0f, 2.5f * frame);
    EXPECT_FLOAT_EQ(Fraction(search), 1.0f);

    // Each revealed name is the name its racer carries into the race.
    for (int i = 1; i < 4; ++i) {
        auto* slot = search->players[i].Get();
        EXPECT_EQ(slot->playerMotor->GetPlayerName(), slot->playerName->text);
        EXPECT_TRUE(slot->playerMotor->isAIPlayer);
        EXPECT_EQ(slot->playerName->color, slot->opponentNameColor);
    }
    EXPECT_EQ(search->players[1]->playerName->text, std::string(GameUI::kOpponentNames[17]));
    EXPECT_EQ(search->players[2]->playerName->text, "don’t push me");
    EXPECT_EQ(search->players[3]->playerName->text, "come onnnnnnn…");
    EXPECT_EQ(search->players[0]->playerName->color, search->players[0]->playerNameColor);
    EXPECT_TRUE(UiManagerNew::Instance->gamePlayUi->IsShown());
}

TEST_F(SearchUiTest, ALoneRacerFillsTheBarAtOnceAndStartsASecondLater) {
    SearchUi* search = LoadMain();
    ASSERT_TRUE(search);
    GameManager::Instance->activePlayerCount = 1;
    bool done = false;
    const float t0 = engine::Time::time;
    float doneAt = -1;
    search->StartForSearching([&] {
        done = true;
        doneAt = engine::Time::time - t0;
    });
    EXPECT_FLOAT_EQ(Fraction(search), 1.0f);
    EXPECT_EQ(search->players[0]->transform().localPosition().z, 0.0f);
    ASSERT_TRUE(RunUntil([&] { return done; }, 120));
    EXPECT_NEAR(doneAt, 1.0f, 2.5f / 60);
    EXPECT_EQ(Revealed(search), 0);

    // A search started over a running one replaces it: one callback, from the second.
    int first = 0, second = 0;
    search->StartForSearching([&] { ++first; });
    Frame(30);
    search->StartForSearching([&] { ++second; });
    Frame(120);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// Waits of no length (development mode, or a draw of 0) end each step on its target instead of 0/0.
TEST_F(SearchUiTest, ZeroLengthStepsLandTheBarOnItsTargets) {
    SearchUi* search = LoadMain();
    ASSERT_TRUE(search);
    for (bool dev : {true, false}) {
        SCOPED_TRACE(dev);
        GameManager::DEVELOPMENT_MODE = dev;
        if (!dev) engine::Random::ScriptFloats({0.0f, 0.0f, 0.0f, 0.0f});
        GameManager::Instance->activePlayerCount = 5;
        bool done = false;
        bool finite = true;
        search->StartForSearching([&] { done = true; });
        int f = 0;
        // Development mode also drops the last second; a drawn 0 does not.
        const int limit = dev ? 10 : 60 + 10;
        for (; f < limit + 5 && !done; ++f) {
            Frame();
            finite = finite && std::isfinite(search->BarWidth());
        }
        EXPECT_TRUE(done);
        EXPECT_LE(f, limit);
        EXPECT_TRUE(finite);
        EXPECT_FLOAT_EQ(Fraction(search), 1.0f);
        EXPECT_EQ(Revealed(search), 4);
    }
    GameManager::DEVELOPMENT_MODE = false;
}

TEST_F(SearchUiTest, MoreRacersThanSlotsUseTheSlotsThereAre) {
    SearchUi* search = LoadMain();
    ASSERT_TRUE(search);
    GameManager::DEVELOPMENT_MODE = true;
    GameManager::Instance->activePlayerCount = 9;
    engine::LogCapture log;
    bool done = false;
    search->StartForSearching([&] { done = true; });
    EXPECT_EQ(search->SlotCount(), 5);
    EXPECT_TRUE(log.Contains("9 racers for 5 slots"));
    EXPECT_FLOAT_EQ(Fraction(search), 0.2f);
    EXPECT_TRUE(RunUntil([&] { return done; }, 10));
    EXPECT_FLOAT_EQ(search->players[4]->transform().localPosition().z, 5.0f);
    GameManager::DEVELOPMENT_MODE = false;
}

TEST_F(SearchUiTest, TheNameTableAndItsDraws) {
    using GameUI::kOpponentNames;
    EXPECT_EQ(kOpponentNames.size(), 288u);
    EXPECT_EQ(kOpponentNames[0], "Des");
    EXPECT_EQ(kOpponentNames[287], "sigfrid");
    EXPECT_EQ(kOpponentNames[41], "don\u2019t push me");
    EXPECT_EQ(kOpponentNames[64], "come onnnnnnn\u2026");
    std::map<std::string_view, std::vector<int>> at;
    for (int i = 0; i < 288; ++i) at[kOpponentNames[i]].push_back(i);
    std::map<std::string_view, std::vector<int>> repeats;
    for (auto& [name, where] : at)
        if (where.size() > 1) repeats[name] = where;
    EXPECT_EQ(repeats, (std::map<std::string_view, std::vector<int>>{{"bradford", {137, 237}}, {"carole", {145, 247}}}));

    SearchUi search;
    // A used index is drawn again; after ten used draws the last one is kept.
    engine::Random::ScriptInts({7, 7, 8});
    EXPECT_EQ(search.PickOpponentName(), std::string(kOpponentNames[7]));
    EXPECT_EQ(search.PickOpponentName(), std::string(kOpponentNames[8]));
    engine::Random::ScriptInts({7, 8, 7, 8, 7, 8, 7, 8, 7, 8, 99});
    EXPECT_EQ(search.PickOpponentName(), std::string(kOpponentNames[8]));
    EXPECT_EQ(engine::Random::Int(0, 287), 99);  // exactly ten draws were taken
    EXPECT_EQ(search.usedNameIndexes, (std::vector<int>{7, 8}));
}

}  // namespace
