/*
 * Keeps the opponents' level and its two steps in Prefs with no copy in memory, so each getter
 * reads the stored value. UpdateAfterRace takes the clamped level, moves it by one step and saves
 * it through SetCurrentAILevel.
 */
#include "game/progress/AILevels.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/services/Prefs.h"
#include "game/flow/FirebaseController.h"

namespace {
const char* const kCurrentLevel = "CurrentAILevel";
const char* const kIncrease = "IncreaseAmount";
const char* const kDecrease = "DecreaseAmount";
constexpr int kMinLevel = 10;
constexpr int kMaxStoredLevel = 100;
}  // namespace

AILevels& AILevels::Instance() {
    static AILevels instance;
    return instance;
}

// Mathf::Clamp stays defined when a bad tuning puts AIMaxValue below 10: below 10 reads 10, the rest the maximum.
int AILevels::CurrentAILevel() const {
    return engine::Mathf::Clamp(engine::Prefs::GetInt(kCurrentLevel, kMinLevel), kMinLevel, FirebaseController::AIMaxValue);
}

void AILevels::SetCurrentAILevel(int level) {
    // The stored limit does not depend on AIMaxValue, which is applied when the level is read.
    engine::Prefs::SetInt(kCurrentLevel, engine::Mathf::Clamp(level, kMinLevel, kMaxStoredLevel));
}

int AILevels::GetIncreaseAmount() const { return engine::Prefs::GetInt(kIncrease, 5); }
void AILevels::SetIncreaseAmount(int amount) { engine::Prefs::SetInt(kIncrease, amount); }
int AILevels::GetDecreaseAmount() const { return engine::Prefs::GetInt(kDecrease, 5); }
void AILevels::SetDecreaseAmount(int amount) { engine::Prefs::SetInt(kDecrease, amount); }

void AILevels::UpdateAfterRace(int rank) {
    // Wide arithmetic: the steps are stored values and may be anything.
    const long long level = CurrentAILevel();
    const long long maxLevel = FirebaseController::AIMaxValue;
    long long next;
    if (rank == 1) {
        const long long raised = level + GetIncreaseAmount();
        // With level 98, step 5 and maximum 100, raised is 103 and the level becomes 100.
        next = raised <= maxLevel ? raised : maxLevel;
    } else {
        next = level - GetDecreaseAmount();
    }
    // The bounds come before the cast, while the value may still be too wide for an int. A loss at
    // level 12 with step 5 gives 7, which is stored as 10.
    if (next < kMinLevel) next = kMinLevel;
    if (next > kMaxStoredLevel) next = kMaxStoredLevel;
    SetCurrentAILevel(static_cast<int>(next));
    // The level is read back so that the log shows it with AIMaxValue applied.
    engine::Log::Info("current ai level: " + std::to_string(CurrentAILevel()));
}
