#pragma once
// The windowed loop's --screenshot FILE --at SECONDS capture.
#include <string>
#include <utility>

// Takes one picture of the window once game time reaches the moment asked for; the run ends there.
class ScreenshotHook {
public:
    ScreenshotHook(std::string path, float at) : path(std::move(path)), at(at) {}
    bool enabled() const { return !path.empty(); }
    // After a frame, before the swap: takes the picture when its time has come; true ends the loop.
    bool AfterFrame(int width, int height);
    // At the end of the run: 1 when the picture failed or was never taken, else 0.
    int Finish() const;

private:
    std::string path;
    float at = 0;
    bool taken = false;
    bool failed = false;
};
