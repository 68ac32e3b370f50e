/*
 * Checks how the AI level moves with race results: rank 1 raises it by a step, a lower place takes
 * a step off, and bounds hold it at both ends. The cases write the "CurrentAILevel" preference,
 * report a rank to the AILevels singleton, then compare the level it reads with the number left in
 * storage. The two can differ, because reading caps the value without writing it back.
 */
#include "game/flow/FlowTestSupport.h"
#include "game/progress/AILevels.h"

using engine::Prefs;

class AILevelsTest : public FlowTest {};

TEST_F(AILevelsTest, LevelFollowsResultsWithinItsBounds) {
    struct Case {
        const char* name;
        int stored;  // -1: no key
        int aiMax;
        int rank;    // 0: no race
        int level;
        int storedAfter;
    };
    // Stored 95 with maximum 90 reads as 90, so a loss gives 90 - 5 = 85; a step from the raw 95
    // would give 90.
    const Case cases[] = {
        {"no key", -1, 90, 0, 10, -1},
        {"first win", -1, 90, 1, 15, 15},
        {"first loss stays at the floor", -1, 90, 2, 10, 10},
        {"win near the top stops at the maximum", 88, 90, 1, 90, 90},
        {"win at the maximum", 90, 90, 1, 90, 90},
        {"old stored value reads capped, a loss steps from the cap", 95, 90, 3, 85, 85},
        {"stored values are capped at 100", 150, 90, 0, 90, 150},
        // A bad maximum below the floor gives defined values: below 10 reads 10, the rest the maximum.
        {"a maximum below the floor", 50, 5, 0, 5, 50},
        {"a maximum below the floor after a win", 50, 5, 1, 5, 10},
    };
    for (const Case& c : cases) {
        // All cases run in one test body, so the fixture is set up again by hand. The third case
        // writes no key itself although the second stored 15.
        SetUp();
        FirebaseController::AIMaxValue = c.aiMax;
        if (c.stored >= 0) Prefs::SetInt("CurrentAILevel", c.stored);
        AILevels& ai = AILevels::Instance();
        engine::LogCapture log;
        if (c.rank) ai.UpdateAfterRace(c.rank);
        EXPECT_EQ(ai.CurrentAILevel(), c.level) << c.name;
        EXPECT_EQ(Prefs::GetInt("CurrentAILevel", -1), c.storedAfter) << c.name;
        if (c.rank) {
            EXPECT_TRUE(log.Contains("current ai level: " + std::to_string(c.level))) << c.name;
        }
    }
    // The setter clamps to 10..100 and ignores AIMaxValue, which is still 5 from the last case.
    AILevels::Instance().SetCurrentAILevel(150);
    EXPECT_EQ(Prefs::GetInt("CurrentAILevel"), 100);
    AILevels::Instance().SetCurrentAILevel(-4);
    EXPECT_EQ(Prefs::GetInt("CurrentAILevel"), 10);
}

TEST_F(AILevelsTest, StepSizesAreStoredAndHugeStepsDoNotOverflow) {
    AILevels& ai = AILevels::Instance();
    EXPECT_EQ(ai.GetIncreaseAmount(), 5);
    EXPECT_EQ(ai.GetDecreaseAmount(), 5);
    ai.SetIncreaseAmount(2147483647);
    // A loss subtracts this INT_MIN step, which raises the level, so the stored value ends at the
    // upper bound of 100.
    ai.SetDecreaseAmount(-2147483647 - 1);
    Prefs::SetInt("CurrentAILevel", 40);
    ai.UpdateAfterRace(1);
    EXPECT_EQ(ai.CurrentAILevel(), 90);
    ai.UpdateAfterRace(2);
    EXPECT_EQ(Prefs::GetInt("CurrentAILevel"), 100);
}
