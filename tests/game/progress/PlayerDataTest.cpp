/*
 * Checks two stored pieces of player state by writing raw values and reading them back: the
 * underscore-separated list of completed map ids and the migration flag.
 */
#include "game/flow/FlowTestSupport.h"
#include "game/progress/PlayerData.h"

class PlayerDataTest : public FlowTest {};

TEST_F(PlayerDataTest, CompletedMapsParseWholeDecimalPiecesOnly) {
    struct Case {
        std::string text;
        std::vector<int> ids;
    };
    // Bad pieces are dropped one by one and the rest survive: 99999999999 does not fit an int, yet
    // the 7 after it is kept. A minus sign is accepted; a plus sign or a leading space is not.
    for (const Case& c : {Case{"", {}}, Case{"_3", {3}}, Case{"_0_1", {0, 1}}, Case{"_0_x_2", {0, 2}}, Case{"__5", {5}},
                          Case{"_3x", {}}, Case{"_-1", {-1}}, Case{"_+4_ 5", {}}, Case{"_99999999999_7", {7}}}) {
        PlayerData::SetCompletedMapIDsText(c.text);
        EXPECT_EQ(PlayerData::GetCompletedMapIDs(), c.ids) << c.text;
    }
}

TEST_F(PlayerDataTest, MigrationIsDoneOnlyWhenTheFlagIsExactlyOne) {
    EXPECT_FALSE(PlayerData::IsOldUserMigrationDone());
    for (int flag : {0, 2, -1}) {
        PlayerData::SetOldUserMigrationDone(flag);
        EXPECT_FALSE(PlayerData::IsOldUserMigrationDone()) << flag;
    }
    PlayerData::SetOldUserMigrationDone(1);
    EXPECT_TRUE(PlayerData::IsOldUserMigrationDone());
}
