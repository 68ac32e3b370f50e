/*
 * Turns each GameFinishedEvent into a RaceSummary, which is stored in summaries and then handed to
 * onRaceEnd. Install keeps one component on an object that outlives scene loads; Awake subscribes
 * it and OnDestroy takes it off again. RaceSummary::Of reads the GameManager as it stands during
 * the event, so its player lists must still describe the race that just ended.
 */
#include "app/RaceReport.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/flow/GameManager.h"
#include "game/progress/RecordManager.h"
#include "game/racers/Controller.h"

REGISTER_COMPONENT(RaceReport);

std::string RaceSummary::Line() const {
    engine::Json names = engine::Json::array();
    for (const std::string& n : order) names.push_back(n);
    // A name that is not valid UTF-8 still prints (its bad bytes replaced) rather than throwing.
    std::string line = "race " + std::to_string(race) + ": map " + std::to_string(mapId) + " " + ToString(mode) +
                       " racers " + std::to_string(racers) + " order " +
                       names.dump(-1, ' ', false, engine::Json::error_handler_t::replace) + " rank " +
                       std::to_string(rank) + " time " + engine::FormatFixed(time, 2);
    if (bonus) line += " bonus";
    return line;
}

RaceSummary RaceSummary::Of(const GameManager& gm, int rank, float time) {
    RaceSummary s;
    s.mapId = gm.currentMapIndex + 1;
    s.mode = gm.gameMode;
    s.bonus = gm.IsInBonusMode();
    s.racers = gm.GetActivePlayerCount();
    s.rank = rank;
    s.time = time;
    std::vector<Controller*> running;
    for (const auto& h : gm.GetActivePlayers()) {
        Controller* c = h.Get();
        if (!c) continue;
        // A racer can be listed both as active and as finished; leaving finishers out of running
        // keeps each from being placed twice.
        bool done = false;
        for (const auto& f : gm.finishedPlayers) done = done || f.Get() == c;
        if (!done) running.push_back(c);
    }
    // Racers with equal ranks keep their order from the active list.
    std::stable_sort(running.begin(), running.end(),
                     [](Controller* a, Controller* b) { return a->GetPlayerRank() < b->GetPlayerRank(); });
    std::vector<Controller*> order;
    if (gm.gameMode == GameMode::fixedLap) {
        // Finishers in the order they crossed, then the rest.
        for (const auto& f : gm.finishedPlayers)
            if (f) order.push_back(f.Get());
        order.insert(order.end(), running.begin(), running.end());
    } else {
        // The last one out is placed highest.
        order = running;
        // Walked backwards: with Ava still running and finishedPlayers holding Cy, then Bo, the
        // order is Ava, Bo, Cy.
        for (auto it = gm.finishedPlayers.rbegin(); it != gm.finishedPlayers.rend(); ++it)
            if (*it) order.push_back(it->Get());
    }
    for (Controller* c : order) s.order.push_back(c->GetPlayerName().empty() ? c->gameObject()->name : c->GetPlayerName());
    return s;
}

RaceReport* RaceReport::Install() {
    if (RaceReport* existing = engine::Engine::FindObjectOfType<RaceReport>(true)) return existing;
    engine::Object* o = engine::Engine::CreateObject("RaceReport");
    engine::Engine::DontDestroyOnLoad(o);
    return o->AddComponent<RaceReport>();
}

void RaceReport::Awake() {
    lastRaceEndTime = engine::Time::time;
    GameManager::GameFinishedEvent.Subscribe(this, [this](GameMode, int rank) { OnGameFinished(rank); });
}

// The subscribed lambda captures this, so it must be gone before the component is.
void RaceReport::OnDestroy() { GameManager::GameFinishedEvent.UnsubscribeAll(this); }

void RaceReport::OnGameFinished(int rank) {
    const GameManager* gm = GameManager::Instance.Get();
    if (!gm) return;
    RaceSummary s = RaceSummary::Of(*gm, rank, RecordManager::Instance().GetElapsedTime());
    // Of leaves race at 0. The count before the push gives the number: with two summaries stored,
    // this is race 3.
    s.race = static_cast<int>(summaries.size()) + 1;
    summaries.push_back(s);
    lastRaceEndTime = engine::Time::time;
    if (onRaceEnd) onRaceEnd(summaries.back());
}
