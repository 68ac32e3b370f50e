// Every shipped level raced by four computer racers, at the lowest and the highest opponent level:
// each racer must finish every lap in bounded time. A level that traps a racer (a pit with no way out,
// a wall without a marker, a climb it cannot make) fails here. The racers are the real racer prefab
// with the AI added, driven by the race events the way the flow raises them, one 60 Hz frame at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "GameTestBase.h"
#include "engine/core/Engine.h"
#include "engine/services/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/common/GameStatics.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/racers/AIPlayerNew.h"
#include "game/racers/Controller.h"
#include "game/standings/NavMeshManager.h"

namespace {

constexpr int kLaps = 3;
constexpr float kSecondsPerLap = 45;  // the bound on every lap
constexpr float kShortestLap = 15;    // a shorter lap skipped part of the course
constexpr int kRacers = 4;

struct RacerRun {
    std::string name;
    std::vector<float> lapTimes;  // race clock at each finished lap
    int framesOnRoute = 0;
    int framesRacing = 0;
    engine::Vector3 lastPosition;
    std::string lastState;
};

struct RaceRun {
    std::vector<RacerRun> racers;
    bool loaded = false;
    bool AllFinished() const {
        for (const auto& r : racers)
            if (static_cast<int>(r.lapTimes.size()) < kLaps) return false;
        return true;
    }
    std::string Report() const {
        std::ostringstream s;
        for (const auto& r : racers) {
            s << "  " << r.name << ":";
            float prev = 0;
            for (float t : r.lapTimes) {
                s << " " << t - prev;
                prev = t;
            }
            if (static_cast<int>(r.lapTimes.size()) < kLaps)
                s << " [stopped at (" << r.lastPosition.x << ", " << r.lastPosition.y << ") in state " << r.lastState << "]";
            s << " on route " << (r.framesRacing ? 100 * r.framesOnRoute / r.framesRacing : 0) << "%\n";
        }
        return s.str();
    }
};

const char* StateName(PlayerState s) {
    switch (s) {
        case PlayerState::OnGround: return "OnGround";
        case PlayerState::OnAir: return "OnAir";
        case PlayerState::ClimbingUp: return "ClimbingUp";
        case PlayerState::ClimbingDown: return "ClimbingDown";
        default: return "ride";
    }
}

// Computer racers built from the racer prefab, as the race scene declares them.
engine::Json RacerScene() {
    const float offsets[kRacers] = {0.8f, -0.8f, 1.6f, -1.6f};
    const char* names[kRacers] = {"AIPlayer", "AIPlayer (1)", "AIPlayer (2)", "AIPlayer (3)"};
    engine::Json objects = engine::Json::array();
    for (int i = 0; i < kRacers; ++i) {
        objects.push_back({{"id", "ai" + std::to_string(i)},
                           {"prefab", "prefabs/racer.json"},
                           {"name", names[i]},
                           {"overrides",
                            {{"components",
                              {{"Controller",
                                {{"isMainPlayer", false}, {"isMyAIPlayer", true}, {"zOffset", offsets[i]},
                                 {"playerName", names[i]}}}}},
                             {"add", engine::Json::array({{{"type", "AIPlayerNew"}}})}}}});
    }
    return {{"objects", objects}};
}

// Spawns the level, places the racers at its start with the given level, starts the race as the
// flow does (level created, racers placed, a countdown frame, race started) and runs until every
// racer has finished its laps or the time bound passes.
RaceRun RaceLevel(const std::string& levelPath, float hardness, uint32_t seed) {
    RaceRun run;
    engine::Engine::Reset();
    ResetGameStatics();
    engine::Random::ClearScript();
    engine::Random::Seed(seed);
    engine::Object* copy = engine::Instantiate(engine::PrefabRef{levelPath});
    Level* level = copy ? copy->GetComponentInChildren<Level>(true) : nullptr;
    std::vector<std::string> errors;
    auto roots = engine::Scene::LoadJson(RacerScene(), "racers", nullptr, errors);
    for (const auto& e : errors) ADD_FAILURE() << e;
    if (!level || roots.size() != kRacers) return run;
    run.loaded = true;
    std::vector<Controller*> racers;
    for (engine::Object* o : roots) racers.push_back(o->GetComponent<Controller>());
    engine::Engine::RunFrame(1.0f / 60);
    for (Controller* c : racers) c->SetActivePlayer();
    GameManager::LevelCreatedEvent.Invoke(level);
    std::vector<engine::Handle<Controller>> handles;
    for (Controller* c : racers) {
        c->PlaceAt(level->GetStartPosition());
        c->SetStartDirection(level->startDirection);
        c->SetAIHardness(hardness);
        handles.emplace_back(c);
    }
    // Standings over the racers of this race, as the level hands them over at its start.
    if (NavMeshManager* nav = level->navMesh.Get()) {
        engine::Object* finish = level->finishPosition.Get();
        nav->InitNavNesh(handles, finish ? finish->transform().position() : engine::Vector3());
    }
    engine::Engine::RunFrame(1.0f / 60);
    GameManager::GameStartedEvent.Invoke(level);
    const float start = engine::Time::time;
    run.racers.resize(kRacers);
    for (int i = 0; i < kRacers; ++i) run.racers[i].name = racers[i]->gameObject()->name;
    Controller::LapFinishedEvent.Subscribe([&](Controller* c) {
        for (int i = 0; i < kRacers; ++i)
            if (racers[i] == c) run.racers[i].lapTimes.push_back(engine::Time::time - start);
    });
    engine::NavMeshAgent* agent = level->navMesh ? level->navMesh->agent.Get() : nullptr;
    const int maxFrames = static_cast<int>(kLaps * kSecondsPerLap * 60);
    for (int f = 0; f < maxFrames && !run.AllFinished(); ++f) {
        engine::Engine::RunFrame(1.0f / 60);
        for (int i = 0; i < kRacers; ++i) {
            RacerRun& r = run.racers[i];
            if (static_cast<int>(r.lapTimes.size()) >= kLaps) continue;
            const engine::Vector3 p = racers[i]->transform().position();
            r.lastPosition = p;
            r.lastState = StateName(racers[i]->GetState());
            ++r.framesRacing;
            // The agent is placed the way the standings place it; it is only read here.
            if (agent && agent->Warp({p.x, p.y, 1})) ++r.framesOnRoute;
        }
    }
    Controller::LapFinishedEvent.Clear();
    return run;
}

std::vector<std::string> ShippedLevels() {
    std::vector<std::string> out;
    const auto dir = engine::Resources::Root() / "levels";
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".json") out.push_back("levels/" + e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class ShippedLevelsTest : public GameTestBase {
protected:
    void SetUp() override {
        GameTestBase::SetUp();
        engine::Resources::SetRoot(std::filesystem::path(LEAPWAY_SOURCE_DIR) / "assets");
        engine::Prefs::DeleteAll();
    }
};

}  // namespace

TEST_F(ShippedLevelsTest, EveryComputerRacerFinishesEveryLapAtBothEndsOfTheDifficulty) {
    const auto levels = ShippedLevels();
    ASSERT_GE(levels.size(), 6u);
    // Under the sanitizers one level is raced at both levels; the full pass runs in the normal build.
    // LEAPWAY_LEVEL_TIMES=1 prints every racer's lap times (for tuning the maps).
    const bool sanitized = std::getenv("LEAPWAY_SANITIZED") != nullptr;
    const bool verbose = std::getenv("LEAPWAY_LEVEL_TIMES") != nullptr;
    for (size_t li = 0; li < levels.size(); ++li) {
        if (sanitized && li > 0) break;
        for (float hardness : {1.0f, 100.0f}) {
            RaceRun run = RaceLevel(levels[li], hardness, 11 + static_cast<uint32_t>(li));
            ASSERT_TRUE(run.loaded) << levels[li];
            EXPECT_TRUE(run.AllFinished()) << levels[li] << " at AI level " << hardness << ":\n" << run.Report();
            for (const auto& r : run.racers) {
                float previous = 0;
                for (float t : r.lapTimes) {
                    EXPECT_GE(t - previous, kShortestLap) << levels[li] << ": " << r.name << "\n" << run.Report();
                    EXPECT_LE(t - previous, kSecondsPerLap) << levels[li] << ": " << r.name << "\n" << run.Report();
                    previous = t;
                }
                // Standings need the racers on the route most of the time (jump apexes may leave it).
                EXPECT_GE(r.framesOnRoute * 100, r.framesRacing * 85)
                    << levels[li] << " at AI level " << hardness << ": " << r.name << " off the route\n"
                    << run.Report();
            }
            if (verbose) std::printf("%s AI %g:\n%s", levels[li].c_str(), hardness, run.Report().c_str());
        }
    }
}
