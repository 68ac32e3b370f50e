// The harness's presses on the shipped screens: the top-most screen answers first, after a player's
// pause, and the way on follows (the rate-us panel over the menu, the record panel's way back).
#include <gtest/gtest.h>

#include "GameTestBase.h"
#include "app/ScreenPresser.h"
#include "engine/services/Application.h"
#include "engine/services/Prefs.h"
#include "game/ui/UiManagerNew.h"

namespace {

class ScreenPresserTest : public GameTestBase {
protected:
    void SetUp() override {
        GameTestBase::SetUp();
        engine::Prefs::DeleteAll();
        engine::Application::OverrideSystemLanguage(engine::SystemLanguage::English);
    }
    void TearDown() override {
        GameTestBase::TearDown();
        engine::Application::OverrideSystemLanguage(std::nullopt);
    }
};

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
        std::vector<std::string> errors;
        engine::Scene::LoadFile("scenes/main.json", nullptr, errors);
        for (auto& e : errors) ADD_FAILURE() << e;
        GameUI::UiManagerNew* ui = GameUI::UiManagerNew::Instance.Get();
        ASSERT_TRUE(ui);
        Frame(int(3.5f * 60));  // past the loading screen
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
