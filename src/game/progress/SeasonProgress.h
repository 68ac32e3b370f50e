#pragma once
// The player's season and, within it, the stage: the races won so far in the season.
// Both live in the preference store; this object reacts to race ends and announces changes.
#include <cstdint>
#include <functional>

#include "engine/core/Event.h"
#include "game/common/Enums.h"

class SeasonProgress {
public:
    static SeasonProgress& Instance();

    engine::Event<int> SeasonChanged;  // season to show
    engine::Event<int> StageChanged;   // new stage after a win
    engine::Event<int> StageReset;     // season whose stage went back to 0 after a loss
    SeasonResult lastResult = SeasonResult::Failed;

    // At least 1; a season completed at INT_MAX stays there.
    int GetCurrentSeason() const;
    void SetCurrentSeason(int season);
    // At least 0.
    int GetCurrentStage() const;
    void SetCurrentStage(int stage);
    int GetSeasonWinCount() const;

    // Hooks the race-end handler and the stage repair to the game manager's events. Calling it again
    // (a new manager after a scene load) replaces the earlier hooks, so each race end is handled once.
    void SubscribeToGame();

    void OnGameFinished(GameMode mode, int rank);
    void SettleStages();
    void AdvanceStage();
    void RaiseSeasonChanged();
    void ResetStageAfterLoss();
    // Calls back with the finish-screen choice on the first frame after it is made, then clears it.
    void WaitForUserAction(std::function<void(UserAction)> callback);

private:
    SeasonProgress() = default;
    void OnWinAction(UserAction choice);
    void OnLossAction(UserAction choice);

    uint64_t gameFinishedSubscription = 0;
    uint64_t loadingFinishedSubscription = 0;
};
