#pragma once
// Least form: only what the race flow calls today; the racer's motor and life cycle replace it.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

class Controller : public engine::Component {
public:
    int playerID = 0;
    int playerRank = 0;
    bool isActivePlayer = true;
    bool isAlive = true;

    // Raised when a racer completes a lap.
    static inline engine::Event<Controller*> LapFinishedEvent;

    void SetPlayerRank(int rank) { playerRank = rank; }
    bool PlayerIsActive() const { return isActivePlayer; }
    bool IsPlayerAlive() const { return isAlive; }

    template <class V>
    void Fields(V& v) { v("playerID", playerID); }
};
