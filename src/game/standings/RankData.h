#pragma once
// One racer's standings entry: how far it still has to go and on which lap it was measured.
#include "engine/core/Handle.h"
#include "game/racers/Controller.h"

struct RankData {
    engine::Handle<Controller> playerMotor;
    float distance = 0;
    int lapCount = 0;

    RankData() = default;
    // The lap count is the racer's own at the moment the entry is built.
    RankData(float distanceLeft, Controller* racer)
        : playerMotor(racer), distance(distanceLeft), lapCount(racer ? racer->GetLapCount() : 0) {}
};
