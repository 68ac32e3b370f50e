// The harness's presses on the shipped screens: the top-most screen answers first, after a player's
// pause, and the way on follows (the rate-us panel over the menu, the record panel's way back).
#include <gtest/gtest.h>

#include "ShippedSceneTest.h"
#include "app/ScreenPresser.h"
#include "engine/services/Application.h"
#include "engine/services/Prefs.h"
#include "game/ui/UiManagerNew.h"

namespace {

using ScreenPresserTest = ShippedSceneTest;

TEST_F(ScreenPresserTest, TheTopMostScreenAnswersFirstAfterAPause) {
    struct Case {
        const char* what;
        void (*open)(GameUI::UiManagerNew*);
        bool (*up)(GameUI::UiManagerNew*);
    } cases[] = {
        {"rate-us over the menu", [](GameUI::UiManagerNew* ui) { ui->ShowRateUsPanel(); },
         [](GameUI::UiManagerNew* ui) { return ui->rateusPanel->activeInHierarchy(); }},
        {"record panel", [](GameUI::UiManagerNew* ui) { ui->ShowPanel(PanelType::WorldRecord); },
         [](GameUI::UiManagerNew* ui) { return ui->worldRecordUi->IsShown(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine::Reset();
        GameUI::UiManagerNew* ui = LoadMain();
        ASSERT_TRUE(ui);
        c.open(ui);
        ASSERT_TRUE(ScreenPresser::Install());
        Frame(55);
        EXPECT_TRUE(c.up(ui)) << "a player looks for a moment before pressing";
        Frame(10);
        EXPECT_FALSE(c.up(ui));
        EXPECT_TRUE(ui->mainMenuUi->IsShown());
        EXPECT_FALSE(ui->searchUi->IsShown());
        // Then play, half a second later.
        EXPECT_TRUE(RunUntil([&] { return ui->searchUi->IsShown(); }, 40));
    }
}

}  // namespace

// Back on the menu a second time with gold to spend, the harness visits the store, buys what the gold
// reaches (each buy puts the item in use) and goes back to play.
TEST_F(ScreenPresserTest, ALaterMenuVisitShopsBeforePlaying) {
    GameUI::UiManagerNew* ui = LoadMain();
    ASSERT_TRUE(ui);
    ASSERT_TRUE(ScreenPresser::Install());
    Frame(2);
    // The first menu of the run goes straight to play; the record panel's way back makes a second one.
    ui->ShowPanel(PanelType::WorldRecord);
    ASSERT_TRUE(RunUntil([&] { return ui->mainMenuUi->IsShown(); }, 300));
    ASSERT_TRUE(RunUntil([&] { return ui->searchUi->IsShown(); }, 60 * 60));
    EXPECT_NE(engine::Prefs::GetString("PurchasedStoreItems_Tshirt"), "");
    EXPECT_NE(engine::Prefs::GetInt("StoreItemInUse_Tshirt"), 0);
    EXPECT_LT(engine::Prefs::GetInt("PlayerGoldCount"), 350);
}
