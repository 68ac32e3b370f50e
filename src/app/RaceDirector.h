#pragma once
// Stands in for the screens in a headless run: it presses play after loading, answers a search as the
// search screen would (opponent names revealed one by one, then StartGame), plays the bonus loading
// screen, and picks a finish choice as the finish screen offers them. Each race end yields a summary.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/common/Enums.h"

class GameManager;

struct RaceSummary {
    int race = 0;       // 1 for the first race of the run
    int mapId = 0;      // one-based
    GameMode mode = GameMode::battleRoyale;
    bool bonus = false;
    int racers = 0;
    std::vector<std::string> order;  // first place first
    int rank = 0;                    // the player's
    float time = 0;                  // the player's race clock
    UserAction choice = UserAction::Nothing;
    // "race 3: map 2 fixedLap racers 4 order [Player1 Ava Bo Cy] rank 1 time 21.40" (+ " bonus")
    std::string Line() const;
};

class RaceDirector : public engine::Component {
public:
    // Seconds a player takes to press play on the menu and to pick a finish choice.
    float playDelay = 0.5f;
    float choiceDelay = 1.0f;
    // Seconds the bonus loading screen runs before it calls back.
    float bonusLoadingSeconds = 2.0f;

    std::function<void(const RaceSummary&)> onRaceEnd;
    // Scaled game time of the last race end (or of the director's start).
    float lastRaceEndTime = 0;
    std::vector<RaceSummary> summaries;
    int searchesStarted = 0;

    // A director on its own object, kept across scene loads; the one already there when present.
    static RaceDirector* Install();

    void Awake() override;
    void OnDestroy() override;

    // What the finish screen would offer for the last race's result.
    static UserAction ChooseFinishAction();

private:
    void Bind(GameManager* gm);
    void OnLoadingFinished();
    void OnStartSearching();
    void OnGameFinished(GameMode mode, int rank);
    void PressPlay();
    RaceSummary Summarise(GameManager* gm, int rank) const;
    engine::Routine SearchRoutine();
    engine::Routine FinishRoutine(int rank, float time);
    engine::Routine BonusLoadingRoutine(std::function<void()> done);
    std::string PickOpponentName();

    bool loadingSeen = false;
    std::vector<int> usedNames;
};
