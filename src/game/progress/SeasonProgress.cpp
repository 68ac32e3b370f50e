/*
 * Turns race results into season progress held in engine::Prefs. SubscribeToGame ties
 * OnGameFinished and SettleStages to the GameManager's events. A win raises the stage, and a stage
 * that reaches the season's win count starts the next season at stage 0. Store changes after a win
 * are made at once, while SeasonChanged is left to OnWinAction and the stage reset after a loss to
 * OnLossAction, both of which depend on the finish-screen choice. SettleStages carries a stored
 * stage that is too high over into later seasons.
 */
#include "game/ads/AnalyticsManager.h"
#include "game/progress/SeasonProgress.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/services/Prefs.h"
#include "game/flow/BasicCoroutineHandler.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/GameManager.h"
#include "game/progress/SaturatingAdd.h"

namespace {
const char* const kSeason = "CurrentSeason";
const char* const kStage = "CurrentStage";
// Stored values far beyond any real progress are repaired in one go instead of season by season.
constexpr int kMaxSeasonsSettled = 1000;
const std::vector<int> kDefaultThresholds = {1, 2, 10000};
}  // namespace

SeasonProgress& SeasonProgress::Instance() {
    static SeasonProgress instance;
    return instance;
}

// Seasons count from 1 and stages from 0; a damaged value below reads as the first, so no season or
// stage arithmetic starts from INT_MIN. SettleStages stores the repair.
int SeasonProgress::GetCurrentSeason() const { return std::max(engine::Prefs::GetInt(kSeason, 1), 1); }
void SeasonProgress::SetCurrentSeason(int season) { engine::Prefs::SetInt(kSeason, season); }
int SeasonProgress::GetCurrentStage() const { return std::max(engine::Prefs::GetInt(kStage, 0), 0); }
void SeasonProgress::SetCurrentStage(int stage) { engine::Prefs::SetInt(kStage, stage); }

// The count belongs to the current season, so it can change as soon as SetCurrentSeason is called.
// Without a GameManager the default thresholds stand in.
int SeasonProgress::GetSeasonWinCount() const {
    const int season = GetCurrentSeason();
    if (GameManager::Instance) return GameManager::Instance->GetWinCount(season);
    return GameManager::WinCountFor(kDefaultThresholds, season);
}

void SeasonProgress::SubscribeToGame() {
    GameManager::GameFinishedEvent.Unsubscribe(gameFinishedSubscription);
    GameManager::LoadingFinishedEvent.Unsubscribe(loadingFinishedSubscription);
    // Capturing this is sound because the object is a function-local static and outlives the
    // scenes.
    gameFinishedSubscription =
        GameManager::GameFinishedEvent.Subscribe([this](GameMode mode, int rank) { OnGameFinished(mode, rank); });
    loadingFinishedSubscription = GameManager::LoadingFinishedEvent.Subscribe([this] { SettleStages(); });
}

void SeasonProgress::OnGameFinished(GameMode mode, int rank) {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) {
        engine::Log::Warning("race end without a GameManager: season progress unchanged");
        return;
    }
    if (gm->IsInBonusMode() || gm->IsInRecordMode()) return;
    // A choice left over from an earlier finish screen must not answer this race's wait.
    gm->SetUserActionOnFinish(UserAction::Nothing);
    // With a win count of 2, the first win gives stage 1 and LevelCompleted; the second gives
    // stage 2 and SeasonCompleted. A rank other than 1 is a loss and leaves the stage alone for
    // now.
    if (rank == 1) {
        AdvanceStage();
        if (GetCurrentStage() < GetSeasonWinCount()) {
            lastResult = SeasonResult::LevelCompleted;
        } else {
            lastResult = SeasonResult::SeasonCompleted;
            // Analytics must be told before the season is raised, or it would get the new season
            // instead of the completed one.
            if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) analytics->CompletedLevel(GetCurrentSeason());
            // StageChanged has already gone out with the full stage from AdvanceStage; this reset
            // to 0 raises no event of its own.
            SetCurrentStage(0);
            SetCurrentSeason(SaturatingAdd(GetCurrentSeason(), 1));
            GameManager::AddCompletedMapIDsToPrefs(gm->GetCurrentLevelID());
        }
        WaitForUserAction([this](UserAction choice) { OnWinAction(choice); });
    } else {
        lastResult = SeasonResult::Failed;
        WaitForUserAction([this](UserAction choice) { OnLossAction(choice); });
    }
}

// The store already holds the new season here, so SeasonChanged carries the season to come. After
// a win within a season nothing is raised.
void SeasonProgress::OnWinAction(UserAction choice) {
    if (lastResult == SeasonResult::SeasonCompleted &&
        (choice == UserAction::CompleteSeason || choice == UserAction::Exit))
        RaiseSeasonChanged();
}

void SeasonProgress::OnLossAction(UserAction choice) {
    if (choice == UserAction::Exit) ResetStageAfterLoss();
}

void SeasonProgress::WaitForUserAction(std::function<void(UserAction)> callback) {
    BasicCoroutineHandler* runner = BasicCoroutineHandler::Instance.Get();
    // Stage and season are already stored at this point. What is lost without a runner is the
    // follow-up: the SeasonChanged event or the reset after a loss.
    if (!runner) {
        engine::Log::Warning("no BasicCoroutineHandler in the scene: the finish choice is not awaited");
        return;
    }
    runner->WaitUntil(
        [] { return !GameManager::Instance || GameManager::Instance->UserActionOnFinish() == UserAction::Nothing; },
        [callback = std::move(callback)] {
            // Looked up again because the manager may have gone during the wait; the callback is
            // then dropped.
            GameManager* gm = GameManager::Instance.Get();
            if (!gm) return;
            callback(gm->UserActionOnFinish());
            gm->SetUserActionOnFinish(UserAction::Nothing);
        });
}

// Reads the store directly, since the getters clamp and would hide the damaged value that has to
// be repaired.
void SeasonProgress::SettleStages() {
    const int season = engine::Prefs::GetInt(kSeason, 1);
    if (season < 1) {
        engine::Log::Warning("stored season " + std::to_string(season) + " is below 1; set to 1");
        SetCurrentSeason(1);
    }
    int stage = engine::Prefs::GetInt(kStage, 0);
    if (stage < 0) {
        engine::Log::Warning("stored stage " + std::to_string(stage) + " is negative; set to 0");
        SetCurrentStage(0);
        return;
    }
    // If seasons 1, 2 and 3 need 1, 2 and 10000 wins, a stored season 1 with stage 5 becomes
    // season 2 with stage 4, then season 3 with stage 2, and SeasonChanged is raised twice. The
    // limit also ends the loop when a win count of 0 would never bring the stage down.
    for (int settled = 0; stage >= GetSeasonWinCount(); ++settled) {
        if (settled == kMaxSeasonsSettled) {
            engine::Log::Warning("stored stage " + std::to_string(stage) + " is out of range; set to 0");
            SetCurrentStage(0);
            return;
        }
        // Subtract before raising the season: GetSeasonWinCount follows the stored season and
        // would otherwise return the next season's count.
        stage -= GetSeasonWinCount();
        SetCurrentStage(stage);
        SetCurrentSeason(SaturatingAdd(GetCurrentSeason(), 1));
        RaiseSeasonChanged();
    }
}

void SeasonProgress::AdvanceStage() {
    const int stage = SaturatingAdd(GetCurrentStage(), 1);
    SetCurrentStage(stage);
    StageChanged.Invoke(stage);
}

void SeasonProgress::RaiseSeasonChanged() { SeasonChanged.Invoke(GetCurrentSeason()); }

// The stage survives a loss unless SeasonRewardedStatus is set.
void SeasonProgress::ResetStageAfterLoss() {
    if (!FirebaseController::SeasonRewardedStatus) return;
    SetCurrentStage(0);
    StageReset.Invoke(GetCurrentSeason());
}
