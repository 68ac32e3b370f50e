// A whole headless race of five racers, as a run with --headless --autoplay plays it once the search
// has started the race: the countdown, a five-racer battle royale (four laps) and the finish sequence. On the
// race fixture, and on map 1 once it ships. Reported: simulated seconds per real second
// ("x_realtime"), frames per real second, and the simulated length of one race.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Autoplay.h"
#include "app/RaceReport.h"
#include "engine/core/Engine.h"
#include "engine/services/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Tween.h"
#include "game/common/GameStatics.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/GameManager.h"
#include "game/racers/Controller.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = LEAPWAY_SOURCE_DIR;

// The real assets plus the race fixture as levels/race.json (links, nothing copied).
fs::path FixtureAssets() {
    // The process id keeps benchmark runs going on at the same time out of each other's directory.
    const fs::path root = fs::temp_directory_path() / ("leapway-race-bench-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::create_directories(root / "levels");
    // The levels directory is made for real instead of linked, because race.json is added to it
    // and must not land in the source tree. symlink_status looks at the link itself, so even a
    // dangling link counts as present and create_symlink does not throw on it.
    for (const auto& e : fs::directory_iterator(kSource / "assets"))
        if (e.path().filename() != "levels" && !fs::exists(fs::symlink_status(root / e.path().filename(), ec)))
            fs::create_symlink(e.path(), root / e.path().filename());
    for (const auto& e : fs::directory_iterator(kSource / "assets/levels"))
        if (!fs::exists(fs::symlink_status(root / "levels" / e.path().filename(), ec)))
            fs::create_symlink(e.path(), root / "levels" / e.path().filename());
    // A race.json already linked from the assets takes precedence over the fixture.
    if (!fs::exists(fs::symlink_status(root / "levels/race.json", ec)))
        fs::create_symlink(kSource / "tests/fixtures/race/level.json", root / "levels/race.json");
    return root;
}

// Only the frame loop is timed for the counters; the time per iteration that the library reports
// also includes resetting and loading.
void BM_WholeRaceOfFiveRacers(benchmark::State& state, const char* level) {
    const fs::path assets = FixtureAssets();
    if (!fs::exists(assets / level)) {
        // remove_all deletes the links without following them, so the real assets stay.
        fs::remove_all(assets);
        state.SkipWithError("the level does not exist yet");
        return;
    }
    engine::Resources::SetRoot(assets);
    std::ifstream in(kSource / "tests/fixtures/race/scene.json");
    std::stringstream ss;
    ss << in.rdbuf();
    engine::Json doc = engine::Json::parse(ss.str());
    // Every GameManager in the scene gets the level under test as its only one. The edit is made
    // once, since each iteration loads from the same document.
    for (auto& o : doc["objects"])
        if (o.contains("components"))
            for (auto& c : o["components"])
                if (c["type"] == "GameManager") c["levels"] = engine::Json::array({level});
    double simulated = 0, real = 0, frames = 0;
    std::string error;
    for (auto _ : state) {
        engine::Engine::Reset();
        engine::Prefab::ClearCache();
        engine::Prefs::DeleteAll();
        // The fixed seed and the resets around it start each iteration from the same state, so the
        // races can be compared.
        engine::Random::Seed(3);
        ResetGameStatics();
        // Set after ResetGameStatics, so that the reset cannot undo it.
        FirebaseController::BattleRoyalePlayerCount = 5;
        engine::Tween::EnsureInstalled();
        std::vector<std::string> errors;
        engine::Scene::LoadJson(doc["objects"], "race scene", nullptr, errors);
        if (!errors.empty()) {
            error = errors.front();
            break;
        }
        engine::Engine::RunFrame(1.0f / 60);
        RaceReport* report = RaceReport::Install();
        Autoplay::Install();
        GameManager::Instance->LoadingFinished();
        GameManager::Instance->StartSearching();
        GameManager::Instance->StartGame();
        // Taken after StartGame, so the loading frame is left out of the simulated time. The loop
        // below ends at the first summary or after 600 simulated seconds, about 36,000 frames, so
        // a stuck race cannot hang the run.
        const float t0 = engine::Time::time;
        const uint64_t f0 = engine::Time::frameCount;
        auto start = std::chrono::steady_clock::now();
        while (report->summaries.empty() && engine::Time::time - t0 < 600) engine::Engine::RunFrame(1.0f / 60);
        real += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += engine::Time::time - t0;
        frames += static_cast<double>(engine::Time::frameCount - f0);
        // A timeout leaves no summary. Leaving by break instead of return lets the cleanup below
        // run in this case too.
        if (report->summaries.empty() || report->summaries.front().racers != 5) {
            error = "the race did not finish with five racers";
            break;
        }
    }
    engine::Engine::Reset();
    // The root goes back to the real assets before the temporary directory is deleted, so that
    // later loads do not look in a directory that is gone.
    engine::Resources::SetRoot(kSource / "assets");
    engine::Prefab::ClearCache();
    fs::remove_all(assets);
    // Returning here also avoids dividing by zero when the first load failed and no real time was
    // added up.
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Three races of 90 simulated seconds played in 9 real seconds give x_realtime = 270 / 9 = 30
    // and race_s = 270 / 3 = 90.
    state.counters["x_realtime"] = simulated / real;
    state.counters["frames_per_s"] = frames / real;
    state.counters["race_s"] = simulated / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_WholeRaceOfFiveRacers, fixture, "levels/race.json")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_WholeRaceOfFiveRacers, map01, "levels/map01.json")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_WholeRaceOfFiveRacers, map15, "levels/map15.json")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
