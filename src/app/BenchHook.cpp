/*
 * Gathers per-frame timings and prints their medians, 99th percentiles and the share spent
 * drawing. AfterSwap takes one Frame at a time and, once counting is set, appends to six vectors
 * in step, so equal indices mean the same frame. Report relies on that pairing and sorts only
 * copies.
 */
#include "app/BenchHook.h"

#include <algorithm>
#include <iostream>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {

// A benchmark measures the race, not the menus: it starts counting at the first frame of racing with
// the HUD shown, or after this much game time when no race starts.
constexpr float kBenchWarmupLimit = 30.0f;

double MsSince(BenchHook::Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(BenchHook::Clock::now() - t).count();
}

// Takes the vector by value because sorting the caller's would break that pairing.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // Rounds to the nearest sample without interpolating: 4 samples at p 0.5 give 0.5 * 3 + 0.5 =
    // 2, the upper middle one.
    size_t i = static_cast<size_t>(std::clamp(p * double(v.size() - 1) + 0.5, 0.0, double(v.size() - 1)));
    return v[i];
}

}  // namespace

bool BenchHook::ShouldDraw(bool hudShown) const {
    // Drawing starts at 29 s, one second ahead of the count, so the first counted frames are not
    // also the first drawn.
    return counting || hudShown || engine::Time::time >= kBenchWarmupLimit - 1.0f;
}

bool BenchHook::AfterSwap(const Frame& f) {
    // Counting never goes back to false, so frames after the race still count, as does the frame
    // that sets it.
    if (!counting && (f.racing || engine::Time::time >= kBenchWarmupLimit)) counting = true;
    if (!counting) return false;
    frameTimes.push_back(MsSince(f.start));
    // layoutMs stays out of this sum; it is reported on its own.
    drawTimes.push_back(f.sceneMs + f.renderMs + f.swapMs);
    sceneTimes.push_back(f.sceneMs);
    renderTimes.push_back(f.renderMs);
    swapTimes.push_back(f.swapMs);
    layoutTimes.push_back(f.layoutMs);
    return static_cast<int>(frameTimes.size()) >= frames;
}

void BenchHook::Report(int width, int height, const engine::render::RenderStats& st) const {
    double total = 0, drawing = 0;
    for (size_t i = 0; i < frameTimes.size(); ++i) {
        total += frameTimes[i];
        drawing += drawTimes[i];
    }
    std::cout << "bench: " << frameTimes.size() << " frames at " << width << "x" << height
              << ": frame median " << engine::FormatFixed(Percentile(frameTimes, 0.5), 2) << " ms, p99 "
              << engine::FormatFixed(Percentile(frameTimes, 0.99), 2) << " ms; drawing "
              << engine::FormatFixed(total > 0 ? 100.0 * drawing / total : 0.0, 1)
              << "% of the frame (scene, render and swap)" << std::endl;
    std::cout << "bench: medians scene " << engine::FormatFixed(Percentile(sceneTimes, 0.5), 2) << " ms, render "
              << engine::FormatFixed(Percentile(renderTimes, 0.5), 2) << " ms, swap "
              << engine::FormatFixed(Percentile(swapTimes, 0.5), 2) << " ms; last frame " << st.meshInstances
              << " meshes and figure parts, " << st.triangles << " triangles, " << st.drawCalls
              << " draw calls, shadows " << (st.shadows ? "on" : "off") << std::endl;
    std::cout << "bench: UI layout pass median " << engine::FormatFixed(Percentile(layoutTimes, 0.5), 3) << " ms, p99 "
              << engine::FormatFixed(Percentile(layoutTimes, 0.99), 3) << " ms a frame" << std::endl;
}
