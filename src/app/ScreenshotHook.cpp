#include "app/ScreenshotHook.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Screenshot.h"

bool ScreenshotHook::AfterFrame(int width, int height) {
    if (!enabled() || engine::Time::time + 1e-4f < at) return false;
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
    taken = true;
    return true;
}

int ScreenshotHook::Finish() const {
    if (!enabled()) return 0;
    if (!taken) {
        std::cerr << "leapway: the run ended before game time " << at << " s; no screenshot taken\n";
        return 1;
    }
    return failed ? 1 : 0;
}
