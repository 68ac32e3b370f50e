#pragma once
// The windowed loop's --bench-frames N frame-time report.
#include <chrono>
#include <vector>

#include "engine/render/RenderStats.h"

// Times N frames of the race in the window and reports their median, 99th percentile and split.
class BenchHook {
public:
    using Clock = std::chrono::steady_clock;
    // What one frame cost, split the way the report shows it.
    struct Frame {
        Clock::time_point start;
        int figuresDrawn = 0;
        double sceneMs = 0, renderMs = 0, swapMs = 0;
    };

    explicit BenchHook(int frames) : frames(frames) {}
    bool enabled() const { return frames > 0; }
    // After the swap: counts the frame once the race shows; true when enough frames were counted.
    bool AfterSwap(const Frame& f);
    void Report(int width, int height, const engine::render::RenderStats& stats) const;

private:
    int frames = 0;
    bool counting = false;
    std::vector<double> frameTimes, drawTimes, sceneTimes, renderTimes, swapTimes;
};
