/*
 * Measures the remaining route of living racers with one shared agent, then sorts the entries and
 * hands out ranks. UpdateRanks starts a pass, which warps the agent to one racer after another and
 * waits for each path. InitNavNesh has to run first, as a pass works on the racers and entries
 * stored there. Racers skipped in a pass still take part in the sort with their old distance and
 * lap.
 */
#include "game/standings/NavMeshManager.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "game/standings/RankingManager.h"
#include "game/racers/Controller.h"

REGISTER_COMPONENT(NavMeshManager);

void NavMeshManager::InitNavNesh(const std::vector<engine::Handle<Controller>>& players,
                                 const engine::Vector3& finish) {
    racers = players;
    finishPosition = finish;
    for (const auto& h : racers) ranks.emplace_back(0.0f, h.Get());
}

void NavMeshManager::UpdateRanks() {
    if (!lastUpdateFinished) {
        // With a timeout of 0.4, a pass begun at 10.0 survives a request at 10.3 and is dropped by
        // one at 10.5. Distances it has already written stay.
        if (engine::Time::time - passStartTime <= passTimeout) return;
        // The old pass ends where it stands: nothing of it is sorted or ranked.
        StopAllRoutines();
        lastUpdateFinished = true;
    }
    StartRoutine(StandingsPassRoutine());
}

engine::Routine NavMeshManager::HoldNavAgent() { return HoldNavAgentRoutine(); }

engine::Routine NavMeshManager::HoldNavAgentRoutine() {
    co_await engine::Seconds{1};
    if (engine::NavMeshAgent* a = agent.Get()) {
        a->gameObject()->SetActive(true);
        a->SetEnabled(true);
    }
}

bool NavMeshManager::IsPathReady() const {
    const engine::NavMeshAgent* a = agent.Get();
    return a && !a->pathPending() && a->hasPath();
}

float NavMeshManager::PathLength(const std::vector<engine::Vector3>& corners) {
    float total = 0;
    // Comparing i + 1 avoids the unsigned wrap of size() - 1 on an empty list; no corners or a
    // single one give 0.
    for (size_t i = 0; i + 1 < corners.size(); ++i) total += engine::Vector3::Distance(corners[i], corners[i + 1]);
    return total;
}

// Searched by racer because sorting changes the order of ranks. The pointer is good only until
// ranks is next replaced.
RankData* NavMeshManager::EntryOf(const Controller* racer) {
    for (RankData& r : ranks)
        if (r.playerMotor.Get() == racer) return &r;
    return nullptr;
}

engine::Routine NavMeshManager::StandingsPassRoutine() {
    lastUpdateFinished = false;
    passStartTime = engine::Time::time;

    // The list is a snapshot taken at level start and never changes during the race.
    const std::vector<engine::Handle<Controller>> field = racers;
    for (const auto& h : field) {
        Controller* racer = h.Get();
        if (!racer || !racer->IsPlayerAlive()) continue;
        engine::NavMeshAgent* a = agent.Get();
        if (!a) {
            if (!missingAgentLogged) {
                missingAgentLogged = true;
                engine::Log::Error("NavMeshManager on '" + gameObject()->name + "' has no agent; standings keep their last values");
            }
            break;
        }
        const engine::Vector3 at = racer->transform().position();
        a->Warp({at.x, at.y, kAgentDepth});
        // Off the route (in the air above a gap): this racer and the rest keep their values this pass.
        if (!a->isOnNavMesh()) break;
        if (!a->SetDestination(finishPosition)) continue;
        co_await engine::Until{[this] { return IsPathReady(); }};

        // Both handles are read again because either object can vanish during the wait.
        racer = h.Get();
        a = agent.Get();
        if (!racer || !a) continue;
        const std::vector<engine::Vector3> corners = a->path().corners;
        if (RankData* entry = EntryOf(racer)) {
            entry->distance = PathLength(corners);
            entry->lapCount = racer->GetLapCount();
        }
        racer->UpdatePlayerPath(corners);
    }

    std::vector<RankData> sorted = ranks;
    // Laps come first: lap 2 with 50 to go beats lap 1 with 10. Full ties keep their previous
    // order, so tied racers do not swap ranks between passes.
    std::stable_sort(sorted.begin(), sorted.end(), [](const RankData& a, const RankData& b) {
        if (a.lapCount != b.lapCount) return a.lapCount > b.lapCount;
        return a.distance < b.distance;
    });
    ranks = std::move(sorted);

    int rank = 1;
    for (const RankData& entry : ranks) {
        // An entry whose racer is gone still uses up its rank number.
        if (Controller* racer = entry.playerMotor.Get()) racer->UpdateRank(rank);
        ++rank;
    }
    if (RankingManager* panel = RankingManager::Instance.Get()) panel->SetRanking();
    lastUpdateFinished = true;
}
