// levelcheck's rules on hostile level files: the checker must report, never crash, and every fault
// it prints names a file: the one it checked, or an asset file that one builds on.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "LevelChecker.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::CleanSlate();
    engine::LogCapture quiet;
    const std::string file = fuzz::WriteScratch("level.json", fuzz::AsText(data, size)).string();
    // CheckFile resets the engine before and after by itself.
    for (const std::string& fault : LevelChecker::CheckFile(file)) {
        if (fault.rfind(file + ": ", 0) == 0) continue;
        const size_t colon = fault.find(": ");
        const auto asset = colon == std::string::npos ? std::nullopt : engine::Resources::Resolve(fault.substr(0, colon));
        std::error_code ec;
        if (!asset || !std::filesystem::is_regular_file(*asset, ec)) fuzz::Fail("a fault that names no file: " + fault);
    }
    fuzz::CleanSlate();
    return 0;
}
