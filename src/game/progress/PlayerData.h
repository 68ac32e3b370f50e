#pragma once
// The player's stored progress markers: completed maps, finished races, the one-time migration.
#include <string>
#include <vector>

class PlayerData {
public:
    // A press makes the player's racer jump only at or above this screen height (pixels from the bottom).
    static inline float minJumpTapHeight = 0.0f;

    static std::string GetCompletedMapIDsText();
    static void SetCompletedMapIDsText(const std::string& text);
    // The zero-based map indices of the stored text ("_0_1_2"); pieces that are not whole decimal
    // integers are skipped.
    static std::vector<int> GetCompletedMapIDs();
    // Never below 0: a negative stored count is logged and stored as 0.
    static int GetGameCount();
    static void SetGameCount(int count);
    // One more finished game; the count stays at INT_MAX once there.
    static void AddGame();
    static bool IsOldUserMigrationDone();
    static void SetOldUserMigrationDone(int value);
};
