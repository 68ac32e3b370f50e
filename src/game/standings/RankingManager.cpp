/*
 * Fills the panel's rows from ranks held elsewhere: the game manager supplies the racers and the
 * live count, and nothing here sorts. Ranks count from 1 and rows from 0, so SetRanking and
 * PlayerFinished pass rank - 1 to Row, which yields nothing for an index outside the panel.
 * ResetRanking has to run between races, because a row that has frozen keeps its racer until then.
 */
#include "game/standings/RankingManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "game/flow/GameManager.h"
#include "game/racers/Controller.h"

REGISTER_COMPONENT(RankingManager);

void RankingManager::Awake() { Instance = this; }

GameManager* RankingManager::Manager() {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm && !missingManagerLogged) {
        missingManagerLogged = true;
        engine::Log::Warning("RankingManager: no game manager in the scene; the standings rows stay as they are");
    }
    return gm;
}

RankItem* RankingManager::Row(int index) const {
    if (index < 0 || index >= static_cast<int>(rankItems.size())) return nullptr;
    return rankItems[static_cast<size_t>(index)].Get();
}

void RankingManager::SetRanking() {
    GameManager* gm = Manager();
    if (!gm) return;
    rankedRacers = gm->GetActivePlayers();
    const int live = gm->GetLivePlayerCount();
    for (const auto& h : rankedRacers) {
        Controller* racer = h.Get();
        if (!racer) continue;
        const int rank = racer->GetPlayerRank();
        // Ranks start at 1; zero or less has no row.
        if (rank <= 0) continue;
        if (RankItem* row = Row(rank - 1)) row->SetPlayer(rank, racer, rank == live);
    }
}

void RankingManager::ResetRanking() {
    for (const auto& h : rankItems)
        if (RankItem* row = h.Get()) row->ResetItem();
    GameManager* gm = Manager();
    // Without a manager the count is 0, which hides the rows. With three racers, indices 0 to 2
    // are shown.
    const int count = gm ? gm->GetActivePlayerCount() : 0;
    for (size_t i = 0; i < rankItems.size(); ++i) {
        RankItem* row = rankItems[i].Get();
        if (!row) continue;
        // A race of one (bonus, world record) has no standings to show.
        row->gameObject()->SetActive(count > 1 && static_cast<int>(i) < count);
    }
}

void RankingManager::EliminatePlayer() {
    GameManager* gm = Manager();
    if (!gm) return;
    // The live count serves directly as an index: with 3 racers alive, index 3 is the fourth row.
    if (RankItem* row = Row(gm->GetLivePlayerCount())) row->EliminatePlayer();
}

void RankingManager::PlayerFinished(Controller* racer, int rank) {
    if (!racer) return;
    RankItem* row = Row(rank - 1);
    if (!row) return;
    GameManager* gm = Manager();
    const int live = gm ? gm->GetLivePlayerCount() : 0;
    // The row takes its racer before PlayerFinished freezes it. Without a manager, live is 0 and
    // matches no valid rank.
    row->SetPlayer(rank, racer, rank == live);
    row->PlayerFinished(rank, racer->GetPlayerName());
}
