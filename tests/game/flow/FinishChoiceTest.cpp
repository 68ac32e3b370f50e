// What a finish-screen choice does: ads, the next search or the menu, and the season progress that
// waits for it.
#include "game/flow/FlowTestSupport.h"
#include "game/ads/AdsMediationController.h"
#include "game/ads/AdsTestSupport.h"
#include "game/flow/BasicCoroutineHandler.h"
#include "game/progress/SeasonProgress.h"

using engine::Engine;

class FinishChoiceTest : public FlowTest {
protected:
    GameManager* gm = nullptr;
    AdsMediationController* ads = nullptr;
    // What happened, in order: "panel MainMenu", "interstitial", "rewarded", "search".
    std::vector<std::string> events;
    // The ad networks' stand-ins as the next SetUp starts them.
    engine::Json networks = engine::Json::object();
    std::unique_ptr<engine::LogCapture> log;

    void SetUp() override {
        FlowTest::SetUp();
        events.clear();
        engine::ServiceSettings::Reset();
        adstest::Networks(networks);
        adstest::SwitchedOn();
        log.reset();
        log = std::make_unique<engine::LogCapture>();
        Engine::CreateObject("runner")->AddComponent<BasicCoroutineHandler>();
        ads = Engine::CreateObject("ads")->AddComponent<AdsMediationController>();
        gm = NewManager();
        gm->levels = Levels(15);
        Frame();
        gm->InitGame();
        gm->screens.showPanel = [this](PanelType p) {
            events.push_back(p == PanelType::MainMenu ? "panel MainMenu" : "panel " + std::to_string(static_cast<int>(p)));
        };
        GameManager::StartSearchingEvent.Subscribe([this] { events.push_back("search"); });
    }
    void TearDown() override {
        log.reset();
        FlowTest::TearDown();
        engine::ServiceSettings::Reset();
    }
    int Interstitials() const { return adstest::InterstitialRequests(*log); }
    int Rewarded() const { return adstest::RewardedRequests(*log); }
};

TEST_F(FinishChoiceTest, ChoicesAskForTheirAdThenSearchOrReturnToTheMenu) {
    struct Case {
        UserAction choice;
        int stage;
        std::vector<std::string> events;
        int interstitials, rewarded;
    } cases[] = {
        {UserAction::TryAgain, 0, {"search"}, 1, 0},
        {UserAction::TryAgain, 2, {"search"}, 0, 1},  // a paid retry
        {UserAction::NextLevel, 1, {"search"}, 1, 0},
        {UserAction::Exit, 1, {"panel MainMenu"}, 1, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        SeasonProgress::Instance().SetCurrentStage(c.stage);
        gm->SetUserActionOnFinish(c.choice);
        // The paid retry's video plays to its end first; an interstitial is refused this early in the run.
        if (c.rewarded) {
            EXPECT_TRUE(adstest::WatchToEnd());
        }
        EXPECT_EQ(events, c.events) << ToString(c.choice) << " at stage " << c.stage;
        EXPECT_EQ(Interstitials(), c.interstitials);
        EXPECT_EQ(Rewarded(), c.rewarded);
        EXPECT_EQ(gm->UserActionOnFinish(), c.choice);
    }
}

TEST_F(FinishChoiceTest, APaidRetryCountsOnlyOnceItsVideoEarnedTheReward) {
    for (bool ready : {true, false}) {
        // Without a video, both networks fail every load.
        networks = ready ? engine::Json::object()
                         : engine::Json{{"primaryLoadSuccess", false}, {"secondaryLoadSuccess", false}};
        SetUp();
        EXPECT_EQ(ads->isRewardedVideoReady(), ready);
        SeasonProgress::Instance().SetCurrentSeason(2);
        SeasonProgress::Instance().SetCurrentStage(1);
        // A lost race: the season progress now waits for the choice.
        GameManager::GameFinishedEvent.Invoke(GameMode::battleRoyale, 3);
        gm->SetUserActionOnFinish(UserAction::TryAgain);
        EXPECT_EQ(gm->UserActionOnFinish(), UserAction::Nothing);
        EXPECT_TRUE(events.empty());
        // A shown video that is not watched to its end: the system takes its screen away.
        EXPECT_EQ(engine::ads::AdScreen::Current() != nullptr, ready);
        engine::ads::AdScreen::DestroyScreen();
        Frame(3);
        EXPECT_EQ(SeasonProgress::Instance().GetCurrentStage(), 1);
        // The player leaves instead: the wait is still open and resets the stage.
        gm->SetUserActionOnFinish(UserAction::Exit);
        Frame(2);
        EXPECT_EQ(SeasonProgress::Instance().GetCurrentStage(), 0) << "video ready " << ready;
        EXPECT_EQ(gm->UserActionOnFinish(), UserAction::Nothing);
        EXPECT_EQ(events, std::vector<std::string>{"panel MainMenu"});
    }
    // An earned reward: the retry is stored and the search starts; the stage stays.
    networks = engine::Json::object();
    SetUp();
    SeasonProgress::Instance().SetCurrentSeason(2);
    SeasonProgress::Instance().SetCurrentStage(1);
    GameManager::GameFinishedEvent.Invoke(GameMode::battleRoyale, 3);
    gm->SetUserActionOnFinish(UserAction::TryAgain);
    EXPECT_TRUE(events.empty());
    // The reward arrives within a frame, and the season progress takes the stored retry in it.
    ASSERT_TRUE(adstest::WatchToEnd());
    EXPECT_EQ(events, std::vector<std::string>{"search"});
    Frame(2);
    EXPECT_EQ(SeasonProgress::Instance().GetCurrentStage(), 1);
    EXPECT_EQ(gm->UserActionOnFinish(), UserAction::Nothing);
}

TEST_F(FinishChoiceTest, AChoiceLeftFromTheLastRaceIsClearedAtTheNextRaceEnd) {
    gm->SetUserActionOnFinish(UserAction::Exit);  // with no wait open, nobody consumes it
    events.clear();
    SeasonProgress::Instance().SetCurrentStage(1);
    GameManager::GameFinishedEvent.Invoke(GameMode::battleRoyale, 2);
    EXPECT_EQ(gm->UserActionOnFinish(), UserAction::Nothing);
    Frame(3);
    EXPECT_EQ(SeasonProgress::Instance().GetCurrentStage(), 1);  // no reset before the player chose
}

TEST_F(FinishChoiceTest, CompletingASeasonShowsTheMenuBeforeTheNextSearch) {
    struct Case {
        int newSeason;
        std::vector<std::string> events;
        bool popup;
    } cases[] = {
        {2, {"panel MainMenu", "search"}, true},
        {3, {"panel MainMenu"}, false},  // season 3 opens with its bonus race: no ad, no search
        {16, {"panel MainMenu", "search"}, false},  // no further map for a pop-up
    };
    for (const Case& c : cases) {
        SetUp();
        SeasonProgress::Instance().SetCurrentSeason(c.newSeason);
        gm->showMapPopup = !c.popup;
        engine::LogCapture log;
        gm->SetUserActionOnFinish(UserAction::CompleteSeason);
        EXPECT_EQ(events, c.events) << "season " << c.newSeason;
        EXPECT_EQ(gm->showMapPopup, c.popup) << "season " << c.newSeason;
        EXPECT_EQ(adstest::InterstitialRequests(log), c.events.size() == 2 ? 1 : 0);
        EXPECT_TRUE(log.Contains("complete season: " + std::to_string(c.newSeason) + " --- " +
                                 (c.events.size() == 2 ? "False" : "True")));
    }
}

TEST_F(FinishChoiceTest, RecordRunRacesTheChosenMapAloneFromTheEndOfTheFrame) {
    struct Case {
        int map, played;
    } cases[] = {{4, 4}, {99, 14}};
    for (const Case& c : cases) {
        SetUp();
        gm->currentMapIndex = 0;
        gm->gameMode = GameMode::battleRoyale;
        gm->isBonusMode = true;
        engine::LogCapture log;
        gm->StartGameToWorldRecord(c.map);
        EXPECT_TRUE(log.Contains("start map: " + std::to_string(c.map) + " to break record"));
        EXPECT_EQ(gm->activePlayerCount, 1);
        EXPECT_TRUE(gm->isRecordMode);
        EXPECT_FALSE(gm->isBonusMode);
        EXPECT_EQ(gm->currentMapIndex, 0);  // not yet: at the end of the frame
        Frame();
        EXPECT_EQ(gm->gameMode, GameMode::fixedLap);
        EXPECT_EQ(gm->lapCount, 3);
        EXPECT_EQ(gm->currentMapIndex, c.played);
        EXPECT_EQ(events.back(), "panel 3");  // the race HUD
        // The next search clears the record flag.
        gm->StartSearching();
        EXPECT_FALSE(gm->isRecordMode);
    }
}

TEST_F(FinishChoiceTest, BonusFinishReplaysOrLeaves) {
    SeasonProgress::Instance().SetCurrentSeason(3);
    GameManager::SetLastPlayedBonusLevelID(2);
    int hidden = 0;
    gm->screens.hideBonusFinish = [&] { ++hidden; };
    gm->screens.startBonusLoading = [this](std::function<void()>) { events.push_back("bonus loading"); };
    gm->RestartBonusLevel();
    EXPECT_TRUE(gm->restartBonus);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(events.back(), "bonus loading");  // the played bonus race again
    gm->ExitOnBonus();
    EXPECT_FALSE(gm->restartBonus);
    EXPECT_TRUE(gm->showMapPopup);  // season 3 of 15 maps
    EXPECT_EQ(events.back(), "panel MainMenu");
}
