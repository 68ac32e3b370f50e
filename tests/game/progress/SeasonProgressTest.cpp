/*
 * Drives season progress through the game's own events and checks what is stored and what
 * listeners hear. Invoking the race-end event updates stage, season and completed maps at once and
 * starts a wait for the player's choice on the finish screen. Later frames pick that choice up,
 * clear it, and then announce a new season or reset the stage. The progress object is a singleton,
 * so its handlers and stored values have to be put in order around each test.
 */
#include <string>
#include <vector>

#include "game/flow/FlowTestSupport.h"
#include "game/flow/BasicCoroutineHandler.h"
#include "game/progress/PlayerData.h"
#include "game/progress/SeasonProgress.h"

using engine::Engine;
using engine::Prefs;

namespace {
// The arguments of each event in order of arrival. Comparing whole vectors also catches an event
// raised twice or one too many.
struct Heard {
    std::vector<int> seasonChanged, stageChanged, stageReset;
};
}  // namespace

// A scene with the runner and a set-up manager; the season progress' events are recorded.
class SeasonProgressTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        progress().SeasonChanged.Clear();
        progress().StageChanged.Clear();
        progress().StageReset.Clear();
        progress().SeasonChanged.Subscribe([this](int s) { heard.seasonChanged.push_back(s); });
        progress().StageChanged.Subscribe([this](int s) { heard.stageChanged.push_back(s); });
        progress().StageReset.Subscribe([this](int s) { heard.stageReset.push_back(s); });
        // Tests call SetUp again for each case, so what the case before has heard must go.
        heard = {};
        Engine::CreateObject("runner")->AddComponent<BasicCoroutineHandler>();
        gm = NewManager();
        // The runner's start, which subscribes the progress to the game's events, happens in this
        // frame. Without it a race end would reach nobody.
        Frame();
    }
    void TearDown() override {
        // The handlers capture this fixture; the singleton outlives it.
        progress().SeasonChanged.Clear();
        progress().StageChanged.Clear();
        progress().StageReset.Clear();
        FlowTest::TearDown();
    }
    static SeasonProgress& progress() { return SeasonProgress::Instance(); }
    // The setters raise no event, so a test can place the player anywhere and still expect empty
    // lists afterwards.
    void Store(int season, int stage) {
        progress().SetCurrentSeason(season);
        progress().SetCurrentStage(stage);
    }
    GameManager* gm = nullptr;
    Heard heard;
};

TEST_F(SeasonProgressTest, RaceEndsMoveStagesAndSeasons) {
    struct Case {
        const char* name;
        int season, stage, rank;
        bool rewardedStatus;
        UserAction choice;
        int endSeason, endStage;
        SeasonResult result;
        std::vector<int> stageChanged, seasonChangedAfterChoice, stageReset;
        std::string completed;
    };
    // Season 1 has one stage, season 2 two and season 3 three. A win in season 3 at stage 2 moves
    // to stage 3, which StageChanged reports, and that completes the season: season 4, stage 0.
    // Choosing the next level leaves the new season unannounced although it is stored. A loss
    // costs the stage only when the player exits and the reward status is on.
    const Case cases[] = {
        {"season 1 win", 1, 0, 1, true, UserAction::CompleteSeason, 2, 0, SeasonResult::SeasonCompleted, {1}, {2}, {}, "_4"},
        {"season 1 win, exit", 1, 0, 1, true, UserAction::Exit, 2, 0, SeasonResult::SeasonCompleted, {1}, {2}, {}, "_4"},
        {"season 1 win, next", 1, 0, 1, true, UserAction::NextLevel, 2, 0, SeasonResult::SeasonCompleted, {1}, {}, {}, "_4"},
        {"season 2 first win", 2, 0, 1, true, UserAction::NextLevel, 2, 1, SeasonResult::LevelCompleted, {1}, {}, {}, ""},
        {"season 3 last win", 3, 2, 1, true, UserAction::CompleteSeason, 4, 0, SeasonResult::SeasonCompleted, {3}, {4}, {}, "_4"},
        {"loss, exit", 2, 1, 3, true, UserAction::Exit, 2, 0, SeasonResult::Failed, {}, {}, {2}, ""},
        {"loss, exit, no reward status", 2, 1, 2, false, UserAction::Exit, 2, 1, SeasonResult::Failed, {}, {}, {}, ""},
        {"loss, try again", 2, 1, 4, true, UserAction::TryAgain, 2, 1, SeasonResult::Failed, {}, {}, {}, ""},
    };
    for (const Case& c : cases) {
        SetUp();
        FirebaseController::SeasonRewardedStatus = c.rewardedStatus;
        // Loading comes before Store because it settles the stored stage and may mark maps as
        // completed, which would disturb the values of the case.
        gm->LoadingFinished();
        gm->currentMapIndex = 4;
        Store(c.season, c.stage);

        GameManager::GameFinishedEvent.Invoke(GameMode::battleRoyale, c.rank);
        EXPECT_EQ(progress().lastResult, c.result) << c.name;
        EXPECT_EQ(heard.stageChanged, c.stageChanged) << c.name;
        // The stored season and the completed map change at the race's end; the screens hear of a
        // new season only once the player has left the finish screen.
        if (c.result == SeasonResult::SeasonCompleted) {
            EXPECT_EQ(progress().GetCurrentSeason(), c.endSeason) << c.name;
            EXPECT_EQ(progress().GetCurrentStage(), 0) << c.name;
        }
        EXPECT_EQ(PlayerData::GetCompletedMapIDsText(), c.completed) << c.name;
        // With no choice made the wait simply goes on, so frames alone must not announce the
        // season.
        Frame(2);
        EXPECT_TRUE(heard.seasonChanged.empty()) << c.name;

        gm->SetUserActionOnFinish(c.choice);
        Frame();
        // The wait clears the choice once it has used it, so the same answer cannot count for
        // another race.
        EXPECT_EQ(gm->UserActionOnFinish(), UserAction::Nothing) << c.name;
        EXPECT_EQ(heard.seasonChanged, c.seasonChangedAfterChoice) << c.name;
        EXPECT_EQ(heard.stageReset, c.stageReset) << c.name;
        EXPECT_EQ(progress().GetCurrentSeason(), c.endSeason) << c.name;
        EXPECT_EQ(progress().GetCurrentStage(), c.endStage) << c.name;
    }
}

TEST_F(SeasonProgressTest, BonusRacesAndRecordRunsDoNotCount) {
    for (bool bonus : {true, false}) {
        SetUp();
        gm->LoadingFinished();
        gm->isBonusMode = bonus;
        gm->isRecordMode = !bonus;
        // A preset that either race would overwrite if it counted: a win in season 1 gives
        // SeasonCompleted and a loss gives Failed.
        progress().lastResult = SeasonResult::LevelCompleted;
        for (int rank : {1, 2}) GameManager::GameFinishedEvent.Invoke(GameMode::fixedLap, rank);
        gm->SetUserActionOnFinish(UserAction::Exit);
        Frame(2);
        EXPECT_EQ(progress().GetCurrentSeason(), 1);
        EXPECT_EQ(progress().GetCurrentStage(), 0);
        EXPECT_EQ(progress().lastResult, SeasonResult::LevelCompleted);
        EXPECT_TRUE(heard.stageChanged.empty());
        // No wait was started, so nobody consumed the choice.
        EXPECT_EQ(gm->UserActionOnFinish(), UserAction::Exit);
    }
}

// A choice left over from an earlier finish screen would otherwise answer the next race's wait at once.
TEST_F(SeasonProgressTest, StaleChoiceDoesNotAnswerTheNextRace) {
    gm->LoadingFinished();
    Store(2, 1);
    gm->SetUserActionOnFinish(UserAction::Exit);
    GameManager::GameFinishedEvent.Invoke(GameMode::battleRoyale, 2);
    Frame(3);
    // Had the old Exit been taken as the answer, this loss would have put the stage back to 0. The
    // wait is still open and takes the TryAgain that follows.
    EXPECT_EQ(progress().GetCurrentStage(), 1);
    EXPECT_TRUE(heard.stageReset.empty());
    gm->SetUserActionOnFinish(UserAction::TryAgain);
    Frame();
    EXPECT_EQ(progress().GetCurrentStage(), 1);
    EXPECT_EQ(gm->UserActionOnFinish(), UserAction::Nothing);
}

TEST_F(SeasonProgressTest, SubscribingAgainStillHandlesEachRaceEndOnce) {
    gm->LoadingFinished();
    progress().SubscribeToGame();
    progress().SubscribeToGame();
    // A scene reload brings a new manager and runner, whose start subscribes once more.
    Engine::Reset();
    Engine::CreateObject("runner")->AddComponent<BasicCoroutineHandler>();
    gm = NewManager();
    Frame();
    EXPECT_EQ(GameManager::GameFinishedEvent.Count(), 1u);
    EXPECT_EQ(GameManager::LoadingFinishedEvent.Count(), 1u);

    gm->LoadingFinished();
    Store(2, 0);
    GameManager::GameFinishedEvent.Invoke(GameMode::battleRoyale, 1);
    // With two handlers one win would count twice: stage 0 to 1 to 2, which would also complete
    // season 2.
    EXPECT_EQ(heard.stageChanged, std::vector<int>{1});
    EXPECT_EQ(progress().GetCurrentStage(), 1);
}

TEST_F(SeasonProgressTest, LoadingSettlesStagesThatRanPastTheirSeason) {
    struct Case {
        int season, stage;
        int endSeason, endStage;
        size_t seasonEvents;
        int lastSeasonHeard;
    };
    // Surplus stages are paid off season by season. From season 1, stage 4: 4 - 1 = 3 in season 2,
    // then 3 - 2 = 1 in season 3, with an event for each step. A negative stage becomes 0. The
    // walk ends after 1000 seasons and drops what is left, so a huge stored stage cannot hold up
    // loading.
    for (const Case& c : {Case{3, 5, 4, 2, 1, 4}, Case{2, 1, 2, 1, 0, 0}, Case{1, 4, 3, 1, 2, 3}, Case{2, -1, 2, 0, 0, 0},
                          Case{1, 2000000000, 1001, 0, 1000, 1001}}) {
        SetUp();
        Store(c.season, c.stage);
        gm->LoadingFinished();
        EXPECT_EQ(progress().GetCurrentSeason(), c.endSeason) << c.stage;
        EXPECT_EQ(progress().GetCurrentStage(), c.endStage) << c.stage;
        ASSERT_EQ(heard.seasonChanged.size(), c.seasonEvents) << c.stage;
        if (c.seasonEvents) {
            EXPECT_EQ(heard.seasonChanged.back(), c.lastSeasonHeard);
        }
    }
}
