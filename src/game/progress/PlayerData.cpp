/*
 * Keeps the completed maps, the game count and the migration marker in engine::Prefs with no copy
 * in memory, so each getter reads the store anew. Damaged values are dealt with on reading: bad
 * pieces of the map text are skipped, and a negative count is repaired in the store.
 */
#include "game/progress/PlayerData.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/services/Prefs.h"
#include "game/progress/SaturatingAdd.h"

namespace {
const char* const kCompletedMapIDs = "CompletedMapIDs";
const char* const kGameCount = "GameCount";
const char* const kMigrationDone = "OldUserCompletedMapIDsOperationFinished";
}  // namespace

std::string PlayerData::GetCompletedMapIDsText() { return engine::Prefs::GetString(kCompletedMapIDs, ""); }

void PlayerData::SetCompletedMapIDsText(const std::string& text) { engine::Prefs::SetString(kCompletedMapIDs, text); }

std::vector<int> PlayerData::GetCompletedMapIDs() {
    std::vector<int> ids;
    const std::string text = GetCompletedMapIDsText();
    size_t start = 0;
    // An underscore in front gives an empty piece, which is skipped: "_0_1_2" splits into an empty
    // piece, 0, 1 and 2. After the last piece start is 7, past the size of 6, and the loop ends.
    // Order and duplicates are kept.
    while (start <= text.size()) {
        size_t end = text.find('_', start);
        if (end == std::string::npos) end = text.size();
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        int value = 0;
        // The whole piece must be the number: "3x" is not map 3.
        auto [ptr, ec] = std::from_chars(first, last, value);
        if (first != last && ec == std::errc() && ptr == last) ids.push_back(value);
        start = end + 1;
    }
    return ids;
}

int PlayerData::GetGameCount() {
    const int count = engine::Prefs::GetInt(kGameCount, 0);
    if (count >= 0) return count;
    engine::Log::Warning("stored game count " + std::to_string(count) + " is negative; set to 0");
    SetGameCount(0);
    return 0;
}

void PlayerData::SetGameCount(int count) { engine::Prefs::SetInt(kGameCount, count); }

// GetGameCount repairs a negative count first, so a stored -5 becomes 1, not -4.
void PlayerData::AddGame() { SetGameCount(SaturatingAdd(GetGameCount(), 1)); }

// Exactly 1 means done; another stored value reads as not done.
bool PlayerData::IsOldUserMigrationDone() { return engine::Prefs::GetInt(kMigrationDone, 0) == 1; }

void PlayerData::SetOldUserMigrationDone(int value) { engine::Prefs::SetInt(kMigrationDone, value); }
