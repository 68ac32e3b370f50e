#pragma once
// The windowed loop's --bench-frames N frame-time report.
#include <chrono>
#include <vector>

#include "engine/render/RenderStats.h"

// Times N frames of the race in the window (from the first frame of racing with the race HUD shown)
// and reports their median, 99th percentile and split, and the UI layout pass's share.
class BenchHook {
public:
    using Clock = std::chrono::steady_clock;
    // What one frame cost, split the way the report shows it.
    struct Frame {
        Clock::time_point start;
        bool racing = false;  // a race runs with its HUD shown
        double sceneMs = 0, renderMs = 0, swapMs = 0;
        double layoutMs = 0;  // the UI layout pass
    };

    explicit BenchHook(int frames) : frames(frames) {}
    bool enabled() const { return frames > 0; }
    // Whether the coming frame is drawn: the menus before the race are only run through, from the
    // race HUD on (its countdown warms the renderer up) every frame is drawn.
    bool ShouldDraw(bool hudShown) const;
    // After the swap: counts the frame once the race runs; true when enough frames were counted.
    bool AfterSwap(const Frame& f);
    void Report(int width, int height, const engine::render::RenderStats& stats) const;

private:
    int frames = 0;
    bool counting = false;
    std::vector<double> frameTimes, drawTimes, sceneTimes, renderTimes, swapTimes, layoutTimes;
};
