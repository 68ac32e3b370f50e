#pragma once
// Least form: the analytics hooks come later; the racer reports its result here.
#include <string>

#include "engine/core/Log.h"

class AnalyticsManager {
public:
    static inline int wins = 0, losses = 0;
    static void GameWinEvent(int levelId) {
        ++wins;
        engine::Log::Info("game win " + std::to_string(levelId));
    }
    static void GameLoseEvent(int levelId) {
        ++losses;
        engine::Log::Info("game lose " + std::to_string(levelId));
    }
};
