#pragma once
#include <functional>
#include <string>

#include "app/CommandLine.h"

// Sets the game up from the command line and runs it headless or in a window.
class GameApp {
public:
    explicit GameApp(CommandLine cmd) : cmd(std::move(cmd)) {}
    // Opens the stored progress, the assets and scene 0; false when the game cannot start.
    bool Init();
    int RunHeadless();
    int RunWindowed();
    int Run() { return cmd.headless ? RunHeadless() : RunWindowed(); }
    void Shutdown();

    // Set by later layers (the race director, the autoplay harness): called once per frame; a
    // true result ends the run.
    std::function<bool()> stopCondition;
    std::function<void()> perFrame;

    static std::string AssetsDir();

private:
    bool ShouldStop() const;
    CommandLine cmd;
};
