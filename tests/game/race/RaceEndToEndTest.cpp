/*
 * Runs the loaded scene under autoplay in three setups, each until five races are summarised, and
 * prints a line per race.
 */
#include <iostream>

#include "RaceTestSupport.h"
#include "app/Autoplay.h"
#include "app/RaceDirector.h"
#include "game/flow/AILevels.h"

TEST_F(RaceTest, ExploreWholeRaces) {
    // Variant 0 changes no setting, 1 turns classic mode on and sets AI level 90, and 2 sets only
    // the level.
    for (int variant = 0; variant < 3; ++variant) {
        SetUp();
        if (variant == 1) FirebaseController::ClassicModeOn = true;
        if (variant >= 1) engine::Prefs::SetInt("CurrentAILevel", 90);
        Load("scene.json");
        Frame();
        RaceDirector* director = RaceDirector::Install();
        Autoplay::Install();
        director->onRaceEnd = [](const RaceSummary& s) { std::cout << s.Line() << " choice " << ToString(s.choice) << std::endl; };
        Flow()->LoadingFinished();
        bool done = RunUntil([&] { return director->summaries.size() >= 5; }, 60 * 400);
        EXPECT_TRUE(done);
        std::cout << "time " << engine::Time::time << " ai " << AILevels::Instance().CurrentAILevel() << "\n";
    }
}
