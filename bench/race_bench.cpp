// A whole headless race of five racers, as a run with --headless --autoplay plays it: the search, the
// countdown, a five-racer battle royale (four laps) on the race fixture, the finish sequence. Reported:
// simulated seconds per real second ("x_realtime") and frames per real second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "app/Autoplay.h"
#include "app/RaceDirector.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Tween.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/GameManager.h"
#include "game/racers/Controller.h"

namespace {

namespace fs = std::filesystem;

// The real assets plus the race fixture as levels/race.json; map 1 once the shipped level exists.
fs::path RaceAssets(std::string& level) {
    const fs::path src = LEAPWAY_SOURCE_DIR;
    if (fs::exists(src / "assets/levels/map01.json")) {
        level = "levels/map01.json";
        return src / "assets";
    }
    const fs::path root = fs::temp_directory_path() / ("leapway-race-bench-" + std::to_string(::getpid()));
    fs::create_directories(root / "levels");
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(src / "assets"))
        if (e.path().filename() != "levels" && !fs::exists(fs::symlink_status(root / e.path().filename(), ec)))
            fs::create_symlink(e.path(), root / e.path().filename());
    if (!fs::exists(fs::symlink_status(root / "levels/race.json", ec)))
        fs::create_symlink(src / "tests/fixtures/race/level.json", root / "levels/race.json");
    level = "levels/race.json";
    return root;
}

void BM_WholeRaceOfFiveRacers(benchmark::State& state) {
    std::string level;
    const fs::path assets = RaceAssets(level);
    engine::Resources::SetRoot(assets);
    std::ifstream in(fs::path(LEAPWAY_SOURCE_DIR) / "tests/fixtures/race/scene.json");
    std::stringstream ss;
    ss << in.rdbuf();
    engine::Json doc = engine::Json::parse(ss.str());
    for (auto& o : doc["objects"])
        for (auto& c : o.value("components", engine::Json::array()))
            if (c["type"] == "GameManager") c["levels"] = engine::Json::array({level});
    double simulated = 0, real = 0, frames = 0;
    for (auto _ : state) {
        engine::Engine::Reset();
        engine::Prefab::ClearCache();
        engine::Prefs::DeleteAll();
        engine::Random::Seed(3);
        FirebaseController::ResetToDefaults();
        FirebaseController::BattleRoyalePlayerCount = 5;
        engine::Tween::EnsureInstalled();
        for (auto* e : {&GameManager::StartSearchingEvent, &GameManager::LoadingFinishedEvent}) e->Clear();
        GameManager::LevelCreatedEvent.Clear();
        GameManager::GameStartedEvent.Clear();
        GameManager::GameFinishedEvent.Clear();
        Controller::LapFinishedEvent.Clear();
        std::vector<std::string> errors;
        engine::Scene::LoadJson(doc["objects"], "race scene", nullptr, errors);
        if (!errors.empty()) {
            state.SkipWithError(errors.front().c_str());
            return;
        }
        engine::Engine::RunFrame(1.0f / 60);
        RaceDirector* director = RaceDirector::Install();
        Autoplay::Install();
        GameManager::Instance->LoadingFinished();
        const float t0 = engine::Time::time;
        const uint64_t f0 = engine::Time::frameCount;
        auto start = std::chrono::steady_clock::now();
        while (director->summaries.empty() && engine::Time::time - t0 < 600) engine::Engine::RunFrame(1.0f / 60);
        real += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += engine::Time::time - t0;
        frames += static_cast<double>(engine::Time::frameCount - f0);
        if (director->summaries.empty() || director->summaries.front().racers != 5) {
            state.SkipWithError("the race did not finish with five racers");
            return;
        }
    }
    state.counters["x_realtime"] = simulated / real;
    state.counters["frames_per_s"] = frames / real;
    state.counters["race_s"] = simulated / static_cast<double>(state.iterations());
    engine::Engine::Reset();
    engine::Resources::SetRoot(fs::path(LEAPWAY_SOURCE_DIR) / "assets");
    engine::Prefab::ClearCache();
    if (assets != fs::path(LEAPWAY_SOURCE_DIR) / "assets") fs::remove_all(assets);
}
BENCHMARK(BM_WholeRaceOfFiveRacers)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
