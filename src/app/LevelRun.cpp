#include "app/LevelRun.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/racers/Controller.h"

namespace {

// A file under assets/ loads by its asset path; any other file (a test fixture) is read from disk.
std::vector<engine::Object*> LoadLevelFile(const std::string& path, std::vector<std::string>& errors) {
    if (auto asset = engine::Resources::AssetPathOf(path)) return engine::Scene::LoadFile(*asset, nullptr, errors);
    return engine::Scene::LoadDiskFile(path, nullptr, errors);
}

}  // namespace

int RunLevelTrace(const CommandLine& cmd) {
    engine::Log::SetVerbose(cmd.verbose);
    if (cmd.seed) engine::Random::Seed(*cmd.seed);
    std::vector<std::string> errors;
    auto roots = LoadLevelFile(cmd.level, errors);
    if (!errors.empty() || roots.empty()) {
        for (auto& e : errors) std::cerr << "leapway: " << e << "\n";
        if (errors.empty()) std::cerr << "leapway: " << cmd.level << " has no objects\n";
        return 1;
    }
    Level* level = engine::Engine::FindObjectOfType<Level>();
    auto racers = engine::Engine::FindObjectsOfType<Controller>();
    if (racers.empty()) {
        // A bare level: bring the player's racer to its start.
        engine::Object* r = engine::Instantiate(engine::PrefabRef{"prefabs/racer.json"});
        if (!r) return 1;
        if (level) r->transform().SetPosition(level->GetStartPosition());
        racers = engine::Engine::FindObjectsOfType<Controller>();
    }
    Controller* player = racers.front();
    for (Controller* c : racers)
        if (c->isMainPlayer) {
            player = c;
            break;
        }

    const float dt = 1.0f / 60;
    engine::Engine::RunFrame(dt);  // starts and the models' set-up
    for (Controller* c : racers) c->SetActivePlayer();
    GameManager::LevelCreatedEvent.Invoke(level);
    GameManager::GameStartedEvent.Invoke(level);

    FILE* trace = nullptr;
    int traceSystem = -1;
    if (!cmd.trace.empty()) {
        trace = std::fopen(cmd.trace.c_str(), "w");
        if (!trace) {
            std::cerr << "leapway: cannot write " << cmd.trace << "\n";
            return 1;
        }
        std::fprintf(trace, "time,x,y,vx,vy,state,speedMultiplier\n");
        engine::Handle<Controller> watched(player);
        // Registered after the level so it runs after the physics step of each fixed step.
        traceSystem = engine::Engine::AddSystem(engine::Phase::FixedStep, [trace, watched](float) {
            Controller* c = watched.Get();
            if (!c) return;
            engine::Vector3 p = c->transform().position();
            engine::Rigidbody* rb = c->GetRigidbody();
            engine::Vector3 v = rb ? rb->velocity() : engine::Vector3();
            std::fprintf(trace, "%s,%s,%s,%s,%s,%s,%s\n", engine::FormatFixed(engine::Time::fixedTime, 2).c_str(),
                         engine::FormatFixed(p.x, 4).c_str(), engine::FormatFixed(p.y, 4).c_str(),
                         engine::FormatFixed(v.x, 4).c_str(), engine::FormatFixed(v.y, 4).c_str(),
                         ToString(c->GetState()), engine::FormatFixed(c->GetSpeedMultiplier(), 4).c_str());
        });
    }

    const float seconds = cmd.seconds > 0 ? cmd.seconds : 10.0f;
    const float start = engine::Time::time;
    size_t nextTap = 0;
    std::vector<float> taps = cmd.taps;
    std::sort(taps.begin(), taps.end());
    while (engine::Time::time - start < seconds - 1e-4f) {
        // A tap at game time t is read by the first frame that starts at or after t.
        while (nextTap < taps.size() && taps[nextTap] <= engine::Time::time - start + 1e-4f) {
            engine::Input::QueueTap({static_cast<float>(engine::Screen::width) / 2, static_cast<float>(engine::Screen::height) / 2});
            ++nextTap;
        }
        engine::Engine::RunFrame(dt);
    }
    if (trace) {
        engine::Engine::RemoveSystem(traceSystem);
        std::fclose(trace);
    }
    engine::Vector3 p = player->transform().position();
    std::cout << "level " << cmd.level << ": " << engine::FormatFixed(seconds, 2) << " s, racer at ("
              << engine::FormatFixed(p.x, 2) << ", " << engine::FormatFixed(p.y, 2) << "), " << ToString(player->GetState())
              << ", laps " << player->GetLapCount() << "\n";
    engine::Engine::Reset();
    return 0;
}
