/*
 * Fills the standings rows, where the row index is the rank minus one. ResetRanking clears the
 * rows and shows as many as there are active racers, SetRanking redraws them from the racers'
 * current ranks, and an elimination or a finish touches a single row. Row answers null for an
 * index out of range or an empty slot, and the callers then skip the drawing.
 */
#include "game/flow/RankingManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "game/flow/GameManager.h"
#include "game/racers/Controller.h"

REGISTER_COMPONENT(RankingManager);

namespace {
GameManager* Manager(const char* what) {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) engine::Log::Warning(std::string("RankingManager: no game manager for ") + what);
    return gm;
}
}  // namespace

void RankingManager::Awake() { Instance = this; }

RankItem* RankingManager::Row(int index) const {
    if (index < 0 || index >= static_cast<int>(rankItems.size())) return nullptr;
    return rankItems[static_cast<size_t>(index)].Get();
}

void RankingManager::SetRanking() {
    GameManager* gm = Manager("a redraw");
    if (!gm) return;
    rankedRacers = gm->GetActivePlayers();
    const int live = gm->GetLivePlayerCount();
    for (const auto& h : rankedRacers) {
        Controller* racer = h.Get();
        if (!racer) continue;
        const int rank = racer->GetPlayerRank();
        // Ranks count from 1, so a racer at 0 or below gets no row.
        if (rank <= 0) continue;
        // The flag marks the last live place: with 5 live racers, rank 5 goes to row 4 with true.
        if (RankItem* row = Row(rank - 1)) row->SetPlayer(rank, racer, rank == live);
    }
}

void RankingManager::ResetRanking() {
    for (const auto& h : rankItems)
        if (RankItem* row = h.Get()) row->ResetItem();
    GameManager* gm = Manager("a reset");
    const int count = gm ? gm->GetActivePlayerCount() : 0;
    for (size_t i = 0; i < rankItems.size(); ++i) {
        RankItem* row = rankItems[i].Get();
        if (!row) continue;
        // A race of one (bonus, world record) has no standings to show.
        row->gameObject()->SetActive(count > 1 && static_cast<int>(i) < count);
    }
}

void RankingManager::EliminatePlayer() {
    GameManager* gm = Manager("an elimination");
    if (!gm) return;
    // The live count is the index just below the last live racer: with 5 live it is row 5, rank 6.
    // The count must therefore already exclude the eliminated racer.
    if (RankItem* row = Row(gm->GetLivePlayerCount())) row->EliminatePlayer();
}

void RankingManager::PlayerFinished(Controller* racer, int rank) {
    if (!racer) return;
    RankItem* row = Row(rank - 1);
    if (!row) return;
    GameManager* gm = Manager("a finish");
    // A count of 0 never equals a rank that has a row, so without a manager the flag is false.
    const int live = gm ? gm->GetLivePlayerCount() : 0;
    row->SetPlayer(rank, racer, rank == live);
    row->PlayerFinished(rank, racer->GetPlayerName());
}
