#include <iostream>

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/LevelRun.h"
#include "app/RaceDirector.h"
#include "engine/core/Handle.h"
#include "engine/core/Time.h"

namespace {
// A run that plays races gives up when no race has ended in this much game time.
constexpr float kStallSeconds = 600.0f;
}  // namespace

int main(int argc, char** argv) {
    CommandLine cmd = CommandLine::Parse(argc, argv);
    if (!cmd.error.empty()) {
        if (cmd.error != "help") std::cerr << "leapway: " << cmd.error << "\n";
        std::cerr << CommandLine::Usage();
        return cmd.error == "help" ? 0 : 2;
    }
    if (!cmd.level.empty()) return RunLevelTrace(cmd);
    GameApp app(cmd);
    if (!app.Init()) return 1;
    bool stalled = false;
    if (cmd.headless && (cmd.races > 0 || cmd.autoplay)) {
        // Until the screens exist, the director plays them; the autoplay plays the player.
        engine::Handle<RaceDirector> director(RaceDirector::Install());
        if (cmd.autoplay && !Autoplay::Install()) std::cerr << "leapway: --autoplay: the scene has no player racer\n";
        director->onRaceEnd = [](const RaceSummary& s) { std::cout << s.Line() << std::endl; };
        if (cmd.races > 0) {
            app.stopCondition = [director, races = cmd.races, &stalled] {
                RaceDirector* d = director.Get();
                if (!d) return true;
                if (static_cast<int>(d->summaries.size()) >= races) return true;
                if (engine::Time::time - d->lastRaceEndTime > kStallSeconds) {
                    std::cerr << "leapway: no race ended in " << kStallSeconds << " s of game time; stopping\n";
                    stalled = true;
                    return true;
                }
                return false;
            };
        }
    }
    int rc = app.Run();
    app.Shutdown();
    return stalled ? 1 : rc;
}
