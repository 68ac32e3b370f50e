/*
 * Drives the bonus race's finish screen in a fixture scene, with test ad networks behind the real
 * mediator and counters in place of the game flow's screen hooks. A test first decides whether a
 * rewarded video is ready, then sets up the panel, presses a button and reads the counters and the
 * manager's restart flag. Readiness has to come before the panel, because the replay button is
 * shown or hidden to match it. The last test checks the label texts in three languages.
 */
#include <gtest/gtest.h>

#include <string>

#include "GameTestBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Button.h"
#include "game/ads/AdsMediationController.h"
#include "game/ads/AdsTestSupport.h"
#include "game/common/Enums.h"
#include "game/flow/GameManager.h"
#include "game/ui/BonusFinishUi.h"
#include "game/ui/BonusLoadingUi.h"
#include "game/ui/MultiLanguageControl.h"

using namespace GameUI;

namespace {

class BonusFinishUiTest : public GameTestBase {
protected:
    BonusFinishUi* ui = nullptr;
    int hides = 0, menus = 0;
    std::unique_ptr<engine::LogCapture> log;

    void SetUp() override {
        GameTestBase::SetUp();
        engine::Prefs::DeleteAll();
        engine::ServiceSettings::Reset();
        adstest::Networks();
        adstest::SwitchedOn();
        log.reset();
        log = std::make_unique<engine::LogCapture>();
        LoadFixture("ui/bonus-screens.json");
        auto all = engine::Engine::FindObjectsInScene<BonusFinishUi>();
        ASSERT_EQ(all.size(), 1u);
        ui = all[0];
        ASSERT_TRUE(GameManager::Instance && AdsMediationController::instance && MultiLanguageControl::Instance);
        // Takes over the flow's part: it counts the call and really hides the panel, so tests can
        // check both the request and the resulting state.
        GameManager::Instance->screens.hideBonusFinish = [this] {
            ++hides;
            ui->gameObject()->SetActive(false);
        };
        GameManager::Instance->screens.showPanel = [this](PanelType p) {
            if (p == PanelType::MainMenu) ++menus;
        };
        Frame();
    }
    void Press(engine::ui::Button* b) {
        ASSERT_NE(b, nullptr);
        b->Click();
    }
    // The log capture goes before the base teardown, so it does not outlive the engine state it
    // listens to. The service settings are reset last, which keeps this test's ad setup from
    // reaching the next one.
    void TearDown() override {
        log.reset();
        GameTestBase::TearDown();
        engine::ServiceSettings::Reset();
    }
    // The networks have a rewarded video for the mediator, or fail every load.
    static void VideoReady(bool ready) {
        adstest::Restart(ready ? engine::Json::object() : adstest::NoFill());
        ASSERT_EQ(AdsMediationController::instance->isRewardedVideoReady(), ready);
    }
    // Counts from the log since SetUp, so a test that has already loaded videos must compare with
    // an earlier reading.
    int Asked() const { return adstest::RewardedRequests(*log); }
    // The replay button is held as an object and its component looked up, because the whole object
    // is switched on and off; the exit button is held as the component itself.
    engine::ui::Button* RaceAgain() const { return ui->raceAgainButton->GetComponent<engine::ui::Button>(); }
};

TEST_F(BonusFinishUiTest, ShowsTheCoinsTheReplayOnlyWithAVideoAndOneLanguagesTitle) {
    struct Case {
        int coins;
        bool videoReady;
        LanguageType lang;
    } cases[] = {
        {0, false, LanguageType::EN},
        {37, true, LanguageType::EN},
        {5, true, LanguageType::RU},
        {1204, false, LanguageType::JA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.coins) + " " + ToString(c.lang));
        // Hidden first, so that finding it active afterwards shows that SetupPanel opened it.
        ui->gameObject()->SetActive(false);
        MultiLanguageControl::Instance->SetCurrentLanguage(c.lang);
        VideoReady(c.videoReady);
        ui->SetupPanel(c.coins);
        // English has its own pictures, five letters and a level image; every other language uses
        // the two text labels instead. Exactly one of the sets may show, also when the language
        // changes between cases.
        const bool en = c.lang == LanguageType::EN;
        EXPECT_TRUE(ui->gameObject()->activeInHierarchy());
        EXPECT_EQ(ui->goldCount->text, std::to_string(c.coins));
        EXPECT_EQ(ui->raceAgainButton->activeSelf(), c.videoReady);
        EXPECT_TRUE(ui->exitButton->gameObject()->activeInHierarchy());
        ASSERT_EQ(ui->bonusLetters.size(), 5u);
        for (auto& l : ui->bonusLetters) EXPECT_EQ(l->gameObject()->activeSelf(), en);
        EXPECT_EQ(ui->levelImage->gameObject()->activeSelf(), en);
        EXPECT_EQ(ui->bonusTextForeign->gameObject()->activeSelf(), !en);
        EXPECT_EQ(ui->levelTextForeign->gameObject()->activeSelf(), !en);
    }
}

TEST_F(BonusFinishUiTest, RaceAgainReplaysOnlyAfterAWatchedVideo) {
    auto* gm = GameManager::Instance.Get();
    struct Case {
        bool ready, earned, replays;
    } cases[] = {
        {true, false, false},  // shown but not watched to the end
        {true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ready) + std::to_string(c.earned));
        hides = 0;
        gm->restartBonus = false;
        VideoReady(c.ready);
        ui->SetupPanel(3);
        Press(RaceAgain());
        EXPECT_FALSE(gm->restartBonus);  // not before the video has played
        if (c.earned) {
            EXPECT_TRUE(adstest::WatchToEnd());
        } else {
            // Closes the video before its end, so no reward is earned: the panel must stay up and
            // the restart flag stay false.
            engine::ads::AdScreen::DestroyScreen();
        }
        // The outcome is checked after two frames, not straight after the video closes.
        Frame(2);
        EXPECT_EQ(gm->restartBonus, c.replays);
        EXPECT_EQ(hides, c.replays ? 1 : 0);
        EXPECT_EQ(ui->gameObject()->activeSelf(), !c.replays);
    }
    // A video that stops being ready while the screen shows: the press asks, and nothing happens.
    hides = 0;
    gm->restartBonus = false;
    VideoReady(true);
    ui->SetupPanel(3);
    // The panel was set up while a video was ready, so its replay button is still showing when the
    // video goes away.
    VideoReady(false);
    // Read after the networks restart, so requests made by that restart are not counted as the
    // button's.
    const int asked = Asked();
    ui->RaceAgainButtonClicked();
    Frame(3);
    EXPECT_EQ(Asked(), asked + 1);
    EXPECT_EQ(engine::ads::AdScreen::Current(), nullptr);
    EXPECT_FALSE(gm->restartBonus);
    EXPECT_EQ(hides, 0);
    EXPECT_TRUE(ui->gameObject()->activeSelf());
}

TEST_F(BonusFinishUiTest, ExitLeavesForTheMenu) {
    auto* gm = GameManager::Instance.Get();
    // Starts as true, so the false below shows that leaving clears a replay left over from before.
    gm->restartBonus = true;
    VideoReady(false);
    ui->SetupPanel(12);
    Press(ui->exitButton.Get());
    EXPECT_FALSE(gm->restartBonus);
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(menus, 1);
    EXPECT_FALSE(ui->gameObject()->activeSelf());
    // Leaving for the menu must not ask for a video.
    EXPECT_EQ(Asked(), 0);
}

// The screens' labels get their texts from the language controller, the loading text with its dots.
TEST_F(BonusFinishUiTest, LabelsOfTheBonusScreensAreLocalised) {
    auto* lang = MultiLanguageControl::Instance.Get();
    for (LanguageType l : {LanguageType::EN, LanguageType::RU, LanguageType::JA}) {
        SCOPED_TRACE(ToString(l));
        lang->ChangeLanguage(l);
        for (size_t i = 0; i < lang->labels.size(); ++i) {
            auto* t = lang->labels[i].Get();
            // A label slot may be empty in this fixture. The index still matches the label table,
            // so a failure names the right field.
            if (!t) continue;
            EXPECT_FALSE(t->text.empty()) << MultiLanguageControl::LabelTable()[i].field;
        }
        auto loading = engine::Engine::FindObjectsInScene<BonusLoadingUi>();
        ASSERT_EQ(loading.size(), 1u);
        bool seen = false;
        // One text that equals the translated word plus exactly three dots is enough.
        for (auto* t : loading[0]->gameObject()->GetComponentsInChildren<engine::ui::Text>(true))
            if (t->text == lang->GetText("loading") + "...") seen = true;
        EXPECT_TRUE(seen);
    }
}

}  // namespace
