#pragma once
#include <string>

#include "app/CommandLine.h"
#include "engine/core/Handle.h"

class RaceReport;

// Sets the game up from the command line and runs it headless or in a window.
class GameApp {
public:
    explicit GameApp(CommandLine cmd) : cmd(std::move(cmd)) {}
    // Opens the stored progress, the assets and scene 0, and puts on what the flags ask for (the race
    // report, the harness); false when the game cannot start.
    bool Init();
    int RunHeadless();
    int RunWindowed();
    // 1 when a run that plays races stalled (no race ended for a long time).
    int Run() {
        int rc = cmd.headless ? RunHeadless() : RunWindowed();
        return stalled ? 1 : rc;
    }
    void Shutdown();

    static std::string AssetsDir();

private:
    void InstallHarness();
    bool ShouldStop() const;
    CommandLine cmd;
    engine::Handle<RaceReport> report;
    mutable bool stalled = false;
};
