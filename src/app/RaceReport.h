#pragma once
// One summary line per race, taken when the race ends: what a headless run prints and what its
// --races limit counts.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/common/Enums.h"

class GameManager;

struct RaceSummary {
    int race = 0;   // 1 for the first race of the run
    int mapId = 0;  // one-based
    GameMode mode = GameMode::battleRoyale;
    bool bonus = false;
    int racers = 0;
    std::vector<std::string> order;  // first place first
    int rank = 0;                    // the player's
    float time = 0;                  // the player's race clock
    // race 3: map 2 fixedLap racers 4 order ["Player1","don’t push me","Bo","Cy"] rank 1 time 21.40
    // (+ " bonus"). Names are JSON strings, so spaces, quotes or brackets in them read back whole.
    std::string Line() const;
    // The summary of the flow's race as it stands: racers still running placed by their standing.
    static RaceSummary Of(const GameManager& gm, int rank, float time);
};

class RaceReport : public engine::Component {
public:
    std::function<void(const RaceSummary&)> onRaceEnd;
    std::vector<RaceSummary> summaries;
    // Scaled game time of the last race end (or of the report's start).
    float lastRaceEndTime = 0;

    // A report on its own object, kept across scene loads; the one already there when present.
    static RaceReport* Install();

    void Awake() override;
    void OnDestroy() override;

private:
    void OnGameFinished(int rank);
};
