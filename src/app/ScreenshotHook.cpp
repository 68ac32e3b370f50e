/*
 * Takes the requested pictures in order of their moments, with next as the index of the first one
 * still to come. ShouldDraw and AfterFrame both compare game time with that entry, so they rely on
 * the constructor's sort. Finish turns what was missed or failed into the exit code.
 */
#include "app/ScreenshotHook.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Screenshot.h"

namespace {
// Drawing resumes a few frames before a moment: the game's state does not depend on what was drawn,
// and the renderer keeps nothing from frame to frame that a picture would miss.
constexpr float kDrawAhead = 0.05f;
// Game time is a sum of float steps and may land just short of a moment.
constexpr float kEpsilon = 1e-4f;
}  // namespace

ScreenshotHook::ScreenshotHook(std::vector<Shot> s) : shots(std::move(s)) {
    std::stable_sort(shots.begin(), shots.end(), [](const Shot& a, const Shot& b) { return a.at < b.at; });
}

bool ScreenshotHook::ShouldDraw() const {
    return next >= shots.size() || engine::Time::time + kDrawAhead + kEpsilon >= shots[next].at;
}

bool ScreenshotHook::AfterFrame(int width, int height) {
    // One frame can pass several moments: at 1/60 s steps, shots at 1.005 and 1.01 are both taken
    // at about 1.017.
    while (next < shots.size() && engine::Time::time + kEpsilon >= shots[next].at) {
        const std::string& path = shots[next++].path;
        std::filesystem::path out(path);
        std::error_code ec;
        if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
        if (engine::render::Screenshot::Capture(width, height, path)) {
            std::cout << "leapway: screenshot " << path << " (" << width << "x" << height << ") at "
                      << engine::FormatFixed(engine::Time::time, 2) << " s" << std::endl;
        } else {
            std::cerr << "leapway: the screenshot could not be written to " << path << "\n";
            failed = true;
        }
    }
    // Without the enabled check, an empty list would end the loop after its first frame.
    return enabled() && next >= shots.size();
}

int ScreenshotHook::Finish() const {
    if (!enabled()) return 0;
    if (next < shots.size()) {
        std::cerr << "leapway: the run ended before game time " << shots[next].at << " s; no screenshot "
                  << shots[next].path << " taken\n";
        return 1;
    }
    return failed ? 1 : 0;
}
