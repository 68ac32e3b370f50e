#include <gtest/gtest.h>

#include "RaceLines.h"
#include "app/RaceReport.h"

// Opponent names hold spaces, quotes, brackets and non-ASCII letters, and the nickname is typed by the
// player: every name must read back whole from the printed line.
TEST(RaceReport, OrderNamesReadBackWhole) {
    const std::vector<std::vector<std::string>> orders = {
        {"Player1", "don\u2019t push me", "come onnnnnnn\u2026", "Des"},
        {"a \"quoted\" name", "] rank 9 time 99.99", "back\\slash", "\u30ea\u30aa"},
        {"", "Player1"},
    };
    for (const auto& order : orders) {
        RaceSummary s;
        s.race = 7;
        s.mapId = 3;
        s.mode = GameMode::fixedLap;
        s.racers = static_cast<int>(order.size());
        s.order = order;
        s.rank = 2;
        s.time = 21.404f;
        s.bonus = order.size() == 2;
        const std::string line = s.Line();
        SCOPED_TRACE(line);
        auto read = racelines::Read(line + "\n");
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].order, order);
        EXPECT_EQ(read[0].race, 7);
        EXPECT_EQ(read[0].map, 3);
        EXPECT_EQ(read[0].rank, 2);
        EXPECT_EQ(read[0].mode, "fixedLap");
        EXPECT_FLOAT_EQ(read[0].time, 21.40f);
        EXPECT_EQ(read[0].bonus, s.bonus);
    }
    // Bytes that are not UTF-8 still print, replaced, instead of stopping the run.
    RaceSummary bad;
    bad.order = {std::string("ab\xff\xfe")};
    EXPECT_NE(bad.Line().find("order [\"ab\xEF\xBF\xBD\xEF\xBF\xBD\"]"), std::string::npos) << bad.Line();
}
