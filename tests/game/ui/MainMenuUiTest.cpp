// The main menu in the shipped scene: the stored nickname, the bonus title against the season bar,
// the record button after loading and the new-map pop-up.
#include <gtest/gtest.h>

#include "ShippedSceneTest.h"
#include "TestSupport.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/services/Application.h"
#include "engine/services/Prefs.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/GameManager.h"
#include "game/progress/PlayerData.h"
#include "game/racers/Controller.h"
#include "game/ui/MultiLanguageControl.h"
#include "game/ui/UiManagerNew.h"

using GameUI::MainMenuUi;
using GameUI::UiManagerNew;

namespace {

class MainMenuUiTest : public ShippedSceneTest {
protected:
    // The shipped scene; with loading, past the loading screen (InitGame has run).
    MainMenuUi* LoadMain(bool passLoading = true) {
        UiManagerNew* ui = ShippedSceneTest::LoadMain(passLoading ? kPastLoading : 1);
        return ui ? ui->mainMenuUi.Get() : nullptr;
    }
    // Typed through the input route and confirmed with Enter, as a player does.
    static void Type(engine::ui::InputField* field, const std::string& text) {
        field->Focus();
        field->text.clear();
        engine::Input::QueueText(text);
        Frame();
        engine::Input::QueueKeyDown(engine::Key::Return);
        Frame();
    }
    void Restart() {
        engine::Engine::Reset();
        ResetGameStatics();
    }
};

TEST_F(MainMenuUiTest, AConfirmedNicknameIsKeptAcrossLaunchesAndABlankOneChangesNothing) {
    testsupport::TempDir dir("menu-nickname");
    const auto file = dir.path / "prefs.sqlite3";
    engine::Prefs::Open(file);
    MainMenuUi* menu = LoadMain();
    ASSERT_TRUE(menu);
    engine::ui::InputField* field = menu->nicknameInputField.Get();
    EXPECT_EQ(field->text, "Player1");
    Type(field, "Zoë\x01 the <b>fast</b>");
    EXPECT_EQ(GameManager::Instance->GetPlayerName(), "Zoë the <b>fast</b>");
    Type(field, "   ");
    EXPECT_EQ(field->text, "Zoë the <b>fast</b>");
    EXPECT_EQ(GameManager::Instance->GetPlayerName(), "Zoë the <b>fast</b>");

    Restart();
    engine::Prefs::Close();
    engine::Prefs::Open(file);
    menu = LoadMain();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->nicknameInputField->text, "Zoë the <b>fast</b>");
    // The search shows what the field holds now, stored or not, and the racer carries it.
    menu->nicknameInputField->SetTextWithoutNotify("Typing");
    menu->playButton->Click();
    UiManagerNew* ui = UiManagerNew::Instance.Get();
    EXPECT_EQ(ui->searchUi->players[0]->playerName->text, "Typing");
    EXPECT_EQ(GameManager::Instance->players[0]->GetPlayerName(), "Typing");
    EXPECT_EQ(GameManager::Instance->GetPlayerName(), "Zoë the <b>fast</b>");
    Restart();
    engine::Prefs::Close();
}

TEST_F(MainMenuUiTest, WhileABonusRaceIsDueOneBonusTitleReplacesTheSeasonBar) {
    struct Case {
        bool due;
        engine::SystemLanguage lang;
        bool title, foreign, bar;
    };
    using L = engine::SystemLanguage;
    for (const Case& c : {Case{true, L::English, true, false, false}, Case{true, L::Russian, false, true, false},
                          Case{false, L::English, false, false, true}, Case{false, L::Japanese, false, false, true}}) {
        SCOPED_TRACE(std::string(c.due ? "due " : "not due ") + std::to_string(static_cast<int>(c.lang)));
        Restart();
        engine::Prefs::DeleteAll();
        engine::Application::OverrideSystemLanguage(c.lang);
        MainMenuUi* menu = LoadMain();
        ASSERT_TRUE(menu);
        GameManager::Instance->restartBonus = c.due;
        ASSERT_EQ(GameManager::Instance->ShouldGoBonusMode(), c.due);
        menu->Show(true);
        EXPECT_EQ(menu->bonusLevelTitle->activeSelf(), c.title);
        EXPECT_EQ(menu->bonusLevelTitleForeign->activeSelf(), c.foreign);
        EXPECT_EQ(menu->progressBarScript->gameObject()->activeSelf(), c.bar);
    }
}

TEST_F(MainMenuUiTest, TheRecordButtonShowsAfterLoadingOnlyWhenSwitchedOn) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        Restart();
        MainMenuUi* menu = LoadMain(false);
        ASSERT_TRUE(menu);
        EXPECT_FALSE(menu->recordButton->gameObject()->activeSelf());
        // The start-up dump of the tuning values runs before loading ends; the switch is read after it.
        Frame(60);
        FirebaseController::RecordOn = on;
        Frame(3 * 60);
        EXPECT_EQ(menu->recordButton->gameObject()->activeSelf(), on);
    }
}

TEST_F(MainMenuUiTest, TheNewMapPopupOpensOncePerFlagWithTheNextMapsPicture) {
    MainMenuUi* menu = LoadMain();
    ASSERT_TRUE(menu);
    GameManager* gm = GameManager::Instance.Get();
    UiManagerNew* ui = UiManagerNew::Instance.Get();
    std::vector<std::string>& sprites = ui->worldRecordUi->mapSprites;
    ASSERT_GE(sprites.size(), gm->mapList.size());
    ASSERT_GE(gm->mapList.size(), 3u);

    // Consumed by the next switch even while the menu is hidden.
    GameManager::AddCompletedMapIDsToPrefs(gm->mapList[0] - 1);
    gm->showMapPopup = true;
    ui->ShowPanel(PanelType::Finish);
    EXPECT_FALSE(gm->showMapPopup);
    EXPECT_TRUE(menu->popupPanel->activeSelf());
    EXPECT_EQ(menu->newMapPopupImage->sprite, sprites[gm->mapList[1] - 1]);
    // Closed with its button; further switches do not reopen it.
    ui->ShowPanel(PanelType::MainMenu);
    menu->popupOkButton->Click();
    EXPECT_FALSE(menu->popupPanel->activeSelf());
    ui->ShowPanel(PanelType::MainMenu);
    EXPECT_FALSE(menu->popupPanel->activeSelf());

    // Every map done: the picture at the last list position.
    for (int id : gm->mapList) GameManager::AddCompletedMapIDsToPrefs(id - 1);
    gm->showMapPopup = true;
    menu->Show(true);
    EXPECT_EQ(menu->newMapPopupImage->sprite, sprites[gm->mapList.size() - 1]);

    // A picture list shorter than the map list (or an empty map list) shows no picture, and no crash.
    menu->popupPanel->SetActive(false);
    sprites.resize(1);
    gm->showMapPopup = true;
    engine::LogCapture log;
    menu->Show(false);
    EXPECT_TRUE(menu->popupPanel->activeSelf());
    EXPECT_EQ(menu->newMapPopupImage->sprite, "");
    EXPECT_TRUE(log.Contains("no map picture"));
    gm->mapList.clear();
    gm->showMapPopup = true;
    menu->Show(true);
    EXPECT_EQ(menu->newMapPopupImage->sprite, "");
}

}  // namespace
