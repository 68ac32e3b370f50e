#pragma once
// The standings panel shown during a race: five rows, one per racer, in rank order.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/standings/RankItem.h"

class Controller;
class GameManager;

class RankingManager : public engine::Component {
public:
    std::vector<engine::Handle<RankItem>> rankItems;  // exactly 5 rows, top first
    std::vector<engine::Handle<Controller>> rankedRacers;

    static inline engine::Handle<RankingManager> Instance;

    template <class V>
    void Fields(V& v) { v("rankItems", rankItems); }

    void Awake() override;

    // Redraws the rows from the racers' own ranks.
    void SetRanking();
    // Frees every row and shows one per racer of the new race (none for a race of one).
    void ResetRanking();
    // Marks the row just below the racers still alive: where the eliminated racer stands.
    void EliminatePlayer();
    // Puts a racer on its final row and freezes the row.
    void PlayerFinished(Controller* racer, int rank);

private:
    // The row for a zero-based index, or nullptr past the rows the panel has.
    RankItem* Row(int index) const;
    // The game manager, with one log line per panel the first time it is missing.
    GameManager* Manager();
    bool missingManagerLogged = false;
};
