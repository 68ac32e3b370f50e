#pragma once
// What every fuzz target shares: a clean engine and game before each input (so one input cannot
// steer the next and a crash replays from its file alone), quiet logs, a scratch folder, and a
// loud failure when a property of the code under test breaks.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/services/Prefs.h"
#include "game/common/GameStatics.h"

namespace fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline void CleanSlate() {
    // Objects first: their OnDestroy may still reach the statics the reset then clears.
    engine::Engine::Reset();
    ResetGameStatics();
    engine::Prefab::ClearCache();
    engine::Random::Seed(12345);
    // Never opened, so the store lives in memory and no input touches a file.
    engine::Prefs::DeleteAll();
}

// A folder of this process for inputs the code reads only as files; removed when the process ends.
inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        namespace fs = std::filesystem;
        // tmpfs when there is one: every input is written once.
        fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("leapway-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(ScratchDir(), ec);
        });
        return d;
    }();
    return dir;
}

inline std::filesystem::path WriteScratch(const std::string& name, std::string_view bytes) {
    const std::filesystem::path p = ScratchDir() / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
}

// A broken property is a finding like a crash: abort so libFuzzer keeps the input.
[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz property broken: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

inline void Check(bool ok, const char* what) {
    if (!ok) Fail(what);
}

}  // namespace fuzz
