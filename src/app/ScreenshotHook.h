#pragma once
// The windowed loop's --screenshot FILE --at SECONDS captures: one picture, or several in one run.
#include <string>
#include <vector>

// Takes each picture once game time reaches its moment; the run ends with the last one.
class ScreenshotHook {
public:
    struct Shot {
        std::string path;
        float at = 0;
    };
    explicit ScreenshotHook(std::vector<Shot> shots);
    bool enabled() const { return !shots.empty(); }
    // Whether the frame about to run is worth drawing: frames long before the next moment only
    // advance the game, so a late moment costs little more than a headless run to it.
    bool ShouldDraw() const;
    // After a frame, before the swap: takes the pictures whose time has come; true ends the loop.
    bool AfterFrame(int width, int height);
    // At the end of the run: 1 when a picture failed or was never taken, else 0.
    int Finish() const;

private:
    std::vector<Shot> shots;  // by moment
    size_t next = 0;
    bool failed = false;
};
