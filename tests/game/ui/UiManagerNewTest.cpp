// The panel manager in the shipped scene: one panel shown at a time, the flow's events routed to
// the right screen, a second manager giving way, hidden panels deaf to the pointer but still live.
#include <gtest/gtest.h>

#include "ShippedSceneTest.h"
#include "engine/core/Log.h"
#include "engine/services/Application.h"
#include "engine/services/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/GameManager.h"
#include "game/progress/PlayerData.h"
#include "game/racers/Controller.h"
#include "game/ui/RateUsPanel.h"
#include "game/ui/UiManagerNew.h"

using GameUI::UiManagerNew;

namespace {

// Turns the manager's panel list into plain flags, so that one comparison covers both the panel
// that should show and those that should not.
class UiManagerNewTest : public ShippedSceneTest {
protected:
    // The flags keep the order of the list, whose positions match the PanelType values. An unwired
    // panel reads as not shown instead of being dereferenced.
    static std::vector<bool> Shown(UiManagerNew* ui) {
        std::vector<bool> v;
        for (auto& p : ui->panels) v.push_back(p && p->IsShown());
        return v;
    }
};

TEST_F(UiManagerNewTest, ShowPanelShowsExactlyOneAndKeepsEveryPanelActive) {
    UiManagerNew* ui = LoadMain();
    ASSERT_TRUE(ui);
    for (auto& p : ui->panels) ASSERT_TRUE(p) << "a panel of the scene is not wired";
    ASSERT_TRUE(ui->searchPlatform);
    EXPECT_EQ(Shown(ui), (std::vector<bool>{true, false, false, false, false}));  // the menu from the start
    // The range goes one past the five panels on purpose: for 5 the expected flags all stay false,
    // so that value has to hide every panel.
    for (int t = 0; t <= 5; ++t) {
        SCOPED_TRACE(ToString(static_cast<PanelType>(t)));
        engine::LogCapture log;
        ui->ShowPanel(static_cast<PanelType>(t));
        std::vector<bool> want(5, false);
        if (t < 5) want[t] = true;
        EXPECT_EQ(Shown(ui), want);
        // Hiding a panel must not deactivate its object, or its components would stop following
        // events while out of sight.
        for (auto& p : ui->panels) EXPECT_TRUE(p->gameObject()->activeSelf());
        // The search platform is no panel of the list, and it really is switched on and off.
        EXPECT_EQ(ui->searchPlatform->activeSelf(), t == static_cast<int>(PanelType::Search));
        EXPECT_TRUE(log.Contains(std::string("Show panel: ") + ToString(static_cast<PanelType>(t))));
    }
}

TEST_F(UiManagerNewTest, GameFinishedGoesToTheScreenOfTheRaceKindAndCountsOnlyNormalRaces) {
    struct Case {
        const char* name;
        bool bonus, record;
        PanelType panel;  // Empty: none of the five
        int games;
    };
    for (const Case& c : {Case{"bonus", true, false, PanelType::Empty, 0},
                          Case{"record", false, true, PanelType::WorldRecord, 0},
                          Case{"normal", false, false, PanelType::Finish, 1}}) {
        SCOPED_TRACE(c.name);
        // The fixture is set up once per test and not once per case, so each round clears the
        // engine, the game's statics and the stored preferences itself before it loads the scene
        // again.
        engine::Engine::Reset();
        ResetGameStatics();
        engine::Prefs::DeleteAll();
        UiManagerNew* ui = LoadMain();
        ASSERT_TRUE(ui);
        GameManager* gm = GameManager::Instance.Get();
        // The finish handler picks the screen from these two flags, so they are set before the
        // event. With neither set the race counts as a normal one.
        gm->isBonusMode = c.bonus;
        gm->isRecordMode = c.record;
        const int before = PlayerData::GetGameCount();
        GameManager::GameFinishedEvent.Invoke(GameMode::battleRoyale, 2);
        std::vector<bool> want(5, false);
        // For the bonus race all five flags stay false; its own finish screen is outside the list
        // and is checked separately below.
        if (c.panel != PanelType::Empty) want[static_cast<int>(c.panel)] = true;
        EXPECT_EQ(Shown(ui), want);
        EXPECT_EQ(PlayerData::GetGameCount() - before, c.games);
        EXPECT_EQ(ui->bonusFinishUi->gameObject()->activeSelf(), c.bonus);
    }
}

TEST_F(UiManagerNewTest, ASecondManagerRemovesOnlyItselfAndTheFirstKeepsItsEvents) {
    UiManagerNew* first = LoadMain();
    ASSERT_TRUE(first);
    engine::Object* extra = engine::Engine::CreateObject("SecondUi");
    // Held by handle, since the component is expected to remove itself and a plain pointer could
    // not be tested afterwards.
    engine::Handle<UiManagerNew> second = extra->AddComponent<UiManagerNew>();
    Frame(2);
    EXPECT_FALSE(second);
    EXPECT_EQ(UiManagerNew::Instance.Get(), first);
    // Fired after the second manager has gone, this shows that its removal took neither the first
    // one's subscription nor its place as Instance.
    GameManager::GameStartedEvent.Invoke(nullptr);
    EXPECT_TRUE(first->gamePlayUi->IsShown());
    // The flow's hooks still reach the first manager.
    GameManager::Instance->screens.showPanel(PanelType::Finish);
    EXPECT_TRUE(first->finishUi->IsShown());
    // Once the live manager is gone the handle reads empty: nothing is left dangling.
    engine::Engine::Destroy(first->gameObject());
    Frame();
    EXPECT_FALSE(UiManagerNew::Instance);
    // No result is checked for these last two calls: with no manager left, they only have to
    // return without touching the destroyed one.
    GameManager::Instance->screens.showPanel(PanelType::MainMenu);
    GameManager::GameStartedEvent.Invoke(nullptr);
}

TEST_F(UiManagerNewTest, AHiddenMenuTakesNoPressButFollowsTheGold) {
    UiManagerNew* ui = LoadMain();
    ASSERT_TRUE(ui);
    GameUI::MainMenuUi* menu = ui->mainMenuUi.Get();
    engine::Object* play = menu->playButton->gameObject();
    const engine::Vector2 centre = play->GetComponent<engine::ui::RectTransform>()->rect().center();
    // Establishes that Play is hit while the menu shows; otherwise the opposite check after hiding
    // could pass merely because the point was wrong.
    EXPECT_EQ(engine::ui::UiSystem::RaycastTarget(centre), play);
    ui->ShowPanel(PanelType::GamePlay);
    EXPECT_NE(engine::ui::UiSystem::RaycastTarget(centre), play);
    // A full press and release at the same spot: had it reached Play, the search screen would be
    // showing.
    engine::ui::UiSystem::RoutePointerDown(centre);
    engine::ui::UiSystem::RoutePointerUp(centre);
    EXPECT_FALSE(ui->searchUi->IsShown());
    // The hidden menu's label still has to change, which works because the panel's object stays
    // active.
    GameManager::Instance->SetGoldCount(1234);
    EXPECT_EQ(menu->goldText->text, "1234");
}

TEST_F(UiManagerNewTest, APressOnPlayRunsTheSearchAndStartsTheRace) {
    UiManagerNew* ui = LoadMain();
    ASSERT_TRUE(ui);
    engine::LogCapture log;
    ui->mainMenuUi->playButton->Click();
    EXPECT_TRUE(ui->searchUi->IsShown());
    EXPECT_TRUE(ui->searchPlatform->activeSelf());
    // The racers' own labels would float over the stand's figures.
    auto labelsShown = [] {
        int n = 0;
        // Empty slots and racers without a label are skipped. activeInHierarchy also takes the
        // parents into account, so a label under a switched-off parent counts as hidden.
        for (auto& h : GameManager::Instance->players)
            if (h && h->nameField && h->nameField->gameObject()->activeInHierarchy()) ++n;
        return n;
    };
    EXPECT_EQ(labelsShown(), 0);
    // The wait is bounded by 5 * 60 = 300, so a search that never ends fails the test instead of
    // hanging it.
    ASSERT_TRUE(RunUntil([&] { return ui->gamePlayUi->IsShown(); }, 5 * 60));
    EXPECT_FALSE(ui->searchPlatform->activeSelf());
    EXPECT_EQ(labelsShown(), GameManager::Instance->GetActivePlayerCount());
    EXPECT_TRUE(GameManager::Instance->currentLevel);
    EXPECT_EQ(log.Count("Show panel: Search"), 1);
}

}  // namespace

namespace {

TEST_F(UiManagerNewTest, TheRateUsPanelOpensOnRequestAndEitherButtonClosesIt) {
    UiManagerNew* ui = LoadMain();
    ASSERT_TRUE(ui);
    engine::Object* panel = ui->rateusPanel.Get();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->activeSelf());
    auto* rate = panel->GetComponent<GameUI::RateUsPanel>();
    ASSERT_TRUE(rate);
    // The panel is opened anew for each button, so the second round also shows that it can come
    // back after being closed.
    for (engine::ui::Button* b : {rate->dontRateButton.Get(), rate->rateButton.Get()}) {
        ui->ShowRateUsPanel();
        Frame();
        EXPECT_TRUE(panel->activeSelf());
        // Above the panels: a press on the button reaches it, not the menu beneath.
        const engine::Vector2 at = b->gameObject()->GetComponent<engine::ui::RectTransform>()->rect().center();
        EXPECT_EQ(engine::ui::UiSystem::RaycastTarget(at), b->gameObject());
        b->Click();
        EXPECT_FALSE(panel->activeSelf());
    }
}

}  // namespace
