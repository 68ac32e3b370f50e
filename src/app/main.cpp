/*
 * Parses the command line, then runs either a level trace alone or the whole app, whose result
 * becomes the exit code.
 */
#include <iostream>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/LevelRun.h"

int main(int argc, char** argv) {
    CommandLine cmd = CommandLine::Parse(argc, argv);
    if (!cmd.error.empty()) {
        // Asking for help exits with 0, a bad command line with 2.
        if (cmd.error != "help") std::cerr << "leapway: " << cmd.error << "\n";
        std::cerr << CommandLine::Usage();
        return cmd.error == "help" ? 0 : 2;
    }
    if (!cmd.level.empty()) return RunLevelTrace(cmd);
    GameApp app(cmd);
    if (!app.Init()) return 1;
    int rc = app.Run();
    app.Shutdown();
    return rc;
}
