// The finish screen as shipped (prefabs/ui/Finish.json with its nested season bar) in the scene
// fixture: the choices after the bar, what each sends to the game manager, the records block.
#include <gtest/gtest.h>

#include <string>

#include "GameTestBase.h"
#include "engine/core/Engine.h"
#include "engine/services/Prefs.h"
#include "game/ads/AdsMediationController.h"
#include "game/ads/AdsTestSupport.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/GameManager.h"
#include "game/progress/RecordManager.h"
#include "game/progress/SeasonProgress.h"
#include "game/ui/FinishUi.h"
#include "game/ui/MultiLanguageControl.h"

using GameUI::FinishUi;
using GameUI::MultiLanguageControl;

class FinishUiTest : public GameTestBase {
protected:
    FinishUi* ui = nullptr;
    GameManager* gm = nullptr;
    std::unique_ptr<engine::LogCapture> log;
    void SetUp() override {
        GameTestBase::SetUp();
        engine::ServiceSettings::Reset();
        adstest::Networks();
        log.reset();
        log = std::make_unique<engine::LogCapture>();
        LoadFixture("ui/hud-finish-scene.json");
        MultiLanguageControl::Instance->SetCurrentLanguage(LanguageType::EN);
        ui = engine::Engine::FindObjectOfType<FinishUi>(true);
        gm = GameManager::Instance.Get();
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(gm, nullptr);
        // Season 2 opens with no bonus race, so a new search stays a normal one.
        engine::Prefs::SetInt("CurrentSeason", 2);
        engine::Prefs::SetInt("CurrentStage", 0);
        Frame();
        GameManager::LoadingFinishedEvent.Invoke();  // the bars are laid out once loading ends
        ui->Show(true);
    }
    void TearDown() override {
        log.reset();
        GameTestBase::TearDown();
        engine::ServiceSettings::Reset();
    }
    void Season(SeasonResult r, int stage) {
        SeasonProgress::Instance().lastResult = r;
        engine::Prefs::SetInt("CurrentStage", stage);
    }
    static bool On(const engine::Handle<engine::ui::Button>& b) { return b->gameObject()->activeInHierarchy(); }
    // The choice the button hands the game manager.
    UserAction Sends(const engine::Handle<engine::ui::Button>& b) {
        gm->SetUserActionOnFinish(UserAction::Nothing);
        b->Click();
        return gm->UserActionOnFinish();
    }
};

TEST_F(FinishUiTest, ChoicesFollowTheResultTheStageAndTheRewardedRetry) {
    struct Case {
        const char* name;
        SeasonResult result;
        int stage;
        bool rewardedRetry, videoReady;
        bool next, season, retry, retryVideo, marker;
        UserAction backSends;
    } cases[] = {
        {"season completed", SeasonResult::SeasonCompleted, 0, true, false, false, true, false, false, true, UserAction::CompleteSeason},
        {"stage won", SeasonResult::LevelCompleted, 2, true, false, true, false, false, false, true, UserAction::Exit},
        {"lost at stage 0", SeasonResult::Failed, 0, true, false, false, false, true, false, true, UserAction::Exit},
        {"lost, paid retry off", SeasonResult::Failed, 2, false, false, false, false, true, false, true, UserAction::Exit},
        {"lost, video ready", SeasonResult::Failed, 2, true, true, false, false, false, true, true, UserAction::Exit},
        {"lost, no video", SeasonResult::Failed, 2, true, false, false, false, false, false, false, UserAction::Exit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Season(c.result, c.stage);
        FirebaseController::SeasonRewardedStatus = c.rewardedRetry;
        adstest::Restart(c.videoReady ? engine::Json::object() : adstest::NoFill());
        ASSERT_EQ(AdsMediationController::instance->isRewardedVideoReady(), c.videoReady);
        ui->UpdateFinishUi(GameMode::fixedLap, 1);
        EXPECT_FALSE(On(ui->nextMatchButton) || On(ui->seasonCompletedButton) || On(ui->tryAgainWithoutVideoButton) ||
                     On(ui->tryAgainVideoButton) || ui->triangle->gameObject()->activeSelf());
        Frame(2);  // the bar is not filling: the choices come on the next frame
        EXPECT_TRUE(On(ui->returnToMainMenuButton));
        EXPECT_EQ(On(ui->nextMatchButton), c.next);
        EXPECT_EQ(On(ui->seasonCompletedButton), c.season);
        EXPECT_EQ(On(ui->tryAgainWithoutVideoButton), c.retry);
        EXPECT_EQ(On(ui->tryAgainVideoButton), c.retryVideo);
        EXPECT_EQ(ui->triangle->gameObject()->activeSelf(), c.marker);

        if (c.next) { EXPECT_EQ(Sends(ui->nextMatchButton), UserAction::NextLevel); }
        if (c.season) { EXPECT_EQ(Sends(ui->seasonCompletedButton), UserAction::CompleteSeason); }
        if (c.retry) { EXPECT_EQ(Sends(ui->tryAgainWithoutVideoButton), UserAction::TryAgain); }
        if (c.retryVideo) {
            // The paid retry is the player's choice once its video has been watched to the end.
            const int before = adstest::RewardedRequests(*log);
            gm->SetUserActionOnFinish(UserAction::Nothing);
            ui->tryAgainVideoButton->Click();
            EXPECT_EQ(adstest::RewardedRequests(*log), before + 1);
            EXPECT_EQ(gm->UserActionOnFinish(), UserAction::Nothing);
            EXPECT_TRUE(adstest::WatchToEnd());
            EXPECT_EQ(gm->UserActionOnFinish(), UserAction::TryAgain);
        }
        Season(c.result, c.stage);  // the choices above may have moved the season on
        EXPECT_EQ(Sends(ui->returnToMainMenuButton), c.backSends);
        // The back button is rebound each time, never stacked: one click, one choice.
        gm->SetUserActionOnFinish(UserAction::Nothing);
    }
}

TEST_F(FinishUiTest, ChoicesWaitForTheWonSegmentToFillAndTheMarkerFollowsTheBar) {
    Season(SeasonResult::LevelCompleted, 0);
    ui->UpdateFinishUi(GameMode::battleRoyale, 1);
    // The race end raises the stage in the same frame; the bar starts filling.
    engine::Prefs::SetInt("CurrentStage", 1);
    SeasonProgress::Instance().StageChanged.Invoke(1);
    ASSERT_TRUE(ui->progressBarScript->FillAnimRunning());
    int frames = 0;
    while (ui->progressBarScript->FillAnimRunning() && frames < 200) {
        EXPECT_FALSE(On(ui->nextMatchButton)) << "frame " << frames;
        EXPECT_FALSE(ui->triangle->gameObject()->activeSelf());
        Frame();
        ++frames;
    }
    EXPECT_GE(frames, 59);  // one second at the shipped fill speed
    Frame();
    EXPECT_TRUE(On(ui->nextMatchButton));
    ASSERT_TRUE(ui->triangle->gameObject()->activeSelf());
    const engine::ui::Rect r = ui->triangle->rect();
    const float markerX = (r.x + r.width * ui->triangle->pivot.x) / 100.0f;
    EXPECT_NEAR(markerX, ui->progressBarScript->GetCurrentBarPosition().x, 1e-4);
    // Over the end of the first of the season's segments, left of the bar's middle.
    EXPECT_LT(markerX, 0);
    EXPECT_GT(markerX, -3);
}

TEST_F(FinishUiTest, RecordsBlockComparesTheBestTimeWithTheWorldRecord) {
    struct Case {
        const char* name;
        LanguageType lang;
        int map;
        float best;
        const char* worldRecord;
        const char* personal;
        const char* sentence;
    } cases[] = {
        {"no best time", LanguageType::EN, 1, 0, "45.5", "-", "-"},
        {"at the record", LanguageType::EN, 0, 40, "40", "40.00", "Your Score is Better Than 100% of Racers"},
        // Faster than the record scores below 0: the sentence still stops at all racers.
        {"under the record", LanguageType::EN, 0, 36, "40", "36.00", "Your Score is Better Than 100% of Racers"},
        {"slower", LanguageType::EN, 0, 50, "40", "50.00", "Your Score is Better Than 69.2% of Racers"},
        {"slower, Turkish", LanguageType::TR, 0, 50, "40", "50.00", "En iyi süren: 50.00 sn. Yarışçıların %30.8 kadarı senden hızlı."},
        {"at the record, Russian", LanguageType::RU, 0, 40, "40", "40.00", "Твой рекорд: 40.00 с. % гонщиков быстрее тебя."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MultiLanguageControl::Instance->SetCurrentLanguage(c.lang);
        RecordManager::Instance().records = LevelRecordData{};
        if (c.best > 0) RecordManager::Instance().GetRecords().SetBestTime(c.map, c.best);
        gm->currentMapIndex = c.map;
        ui->UpdateFinishUi(GameMode::fixedLap, 2);
        EXPECT_TRUE(ui->recordPanel->activeSelf());
        EXPECT_EQ(ui->worldRecordSec->text, c.worldRecord);
        EXPECT_EQ(ui->personalRecordSec->text, c.personal);
        EXPECT_EQ(ui->percentageText->text, c.sentence);
    }
    // Both placeholders of a sentence, the name of the number and the time, even when repeated.
    EXPECT_EQ(FinishUi::PercentSentence(LanguageType::DE, "*|#|*#", 12.5f, 7.5f), "12.5|07.50|12.507.50");
}

TEST_F(FinishUiTest, WithRecordsSwitchedOffOnlyTheRecordsBlockHides) {
    FirebaseController::ShowRecordOnFinishUi = false;
    Season(SeasonResult::Failed, 0);
    gm->activePlayerCount = 4;
    ui->UpdateFinishUi(GameMode::fixedLap, 3);
    EXPECT_FALSE(ui->recordPanel->activeSelf());
    EXPECT_EQ(ui->leaderBoardPanel.CountActiveRows(), 4);
    Frame(2);
    EXPECT_TRUE(On(ui->tryAgainWithoutVideoButton));
}

TEST_F(FinishUiTest, ChoiceButtonsTakeThePointerAndTheirLabelsFit) {
    for (auto* b : {&ui->returnToMainMenuButton, &ui->tryAgainWithoutVideoButton, &ui->tryAgainVideoButton,
                    &ui->seasonCompletedButton, &ui->nextMatchButton}) {
        ASSERT_TRUE(*b);
        auto* img = (*b)->GetComponent<engine::ui::Image>();
        ASSERT_NE(img, nullptr);
        EXPECT_TRUE(img->raycastTarget);
        auto* label = (*b)->gameObject()->GetComponentInChildren<engine::ui::Text>(true);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->enableAutoSizing) << label->gameObject()->name;
    }
}
