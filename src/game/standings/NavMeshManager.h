#pragma once
// Works out the standings during a race: every racer still racing is measured along the level's
// route to the finish, then the field is sorted by laps and distance left and every racer is told its
// rank. One agent serves all racers, so a pass spreads its path queries over frames, one racer per
// frame, and only one pass runs at a time.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/standings/RankData.h"

class Controller;

class NavMeshManager : public engine::Component {
public:
    engine::Handle<engine::NavMeshAgent> agent;
    std::vector<RankData> ranks;
    bool lastUpdateFinished = true;
    // A running pass older than this is abandoned when the next one is asked for.
    float passTimeout = 0.4f;
    float passStartTime = 0;
    std::vector<engine::Handle<Controller>> racers;
    engine::Vector3 finishPosition{};

    template <class V>
    void Fields(V& v) { v("agent", agent); }

    // Keeps the racers and the finish; one entry per racer, in list order, at distance 0.
    void InitNavNesh(const std::vector<engine::Handle<Controller>>& players, const engine::Vector3& finish);
    // Asks for a standings pass; a pass still running carries on unless it is older than passTimeout.
    void UpdateRanks();
    // Waits a second, then wakes the agent's object and the agent.
    engine::Routine HoldNavAgent();
    engine::Routine StandingsPassRoutine();
    bool IsPathReady() const;
    static float PathLength(const std::vector<engine::Vector3>& corners);

    // Agent depth of every measurement: the walkable band of the level's ground.
    static constexpr float kAgentDepth = 1.0f;

private:
    engine::Routine HoldNavAgentRoutine();
    RankData* EntryOf(const Controller* racer);
    bool missingAgentLogged = false;
};
