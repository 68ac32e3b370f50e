#pragma once
// What every fuzz target shares: a clean engine and game before each input (so one input cannot
// steer the next and a crash replays from its file alone), quiet logs, a scratch folder, and a
// loud failure when a property of the code under test breaks.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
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

// A folder of this process for inputs the code reads only as files, emptied and removed between
// inputs. A worker that crashes leaves its folder behind, so the first use also clears the folders
// of processes that are gone.
inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        namespace fs = std::filesystem;
        // tmpfs when there is one: every input is written once.
        fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        const std::string prefix = "leapway-fuzz-";
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(base, ec)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(prefix, 0) != 0) continue;
            const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
        }
        return base / (prefix + std::to_string(::getpid()));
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

inline void CleanSlate() {
    // Objects first: their OnDestroy may still reach the statics the reset then clears.
    engine::Engine::Reset();
    ResetGameStatics();
    engine::Prefab::ClearCache();
    engine::Random::Seed(12345);
    // Never opened, so the store lives in memory and no input touches a file.
    engine::Prefs::DeleteAll();
    std::error_code ec;
    std::filesystem::remove_all(ScratchDir(), ec);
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
