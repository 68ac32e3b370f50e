// Every shipped level raced by four computer racers, at the lowest and the highest opponent level
// (each racer's own level drawn from it as the race start draws it), beside the harness's good player:
// each racer must finish every lap in bounded time, the good player's lap must be a real race's, the
// racers of one level must not be copies of each other and the strong ones must clearly beat the weak.
// A level that traps a racer (a pit with no way out, a wall without a marker, a climb it cannot make)
// fails here. The racers are the real racer prefab with the AI added, driven by the race events the
// way the flow raises them, one 60 Hz frame at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "GameTestBase.h"
#include "app/Autoplay.h"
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
// A good player's lap, and how the two ends of the opponents' level must differ.
constexpr float kGoodLapMin = 20, kGoodLapMax = 30;
constexpr float kMinSpread = 0.3f;     // seconds between the fastest and slowest mean lap of one level
constexpr float kMinStrongLead = 0.08f;  // the strong racers' mean lap is at least this much shorter

struct RacerRun {
    std::string name;
    std::vector<float> lapTimes;  // race clock at each finished lap
    int framesOnRoute = 0;
    int framesRacing = 0;
    engine::Vector3 lastPosition;
    std::string lastState;
};

struct RaceRun {
    std::vector<RacerRun> racers;  // the computer racers, then the good player
    bool loaded = false;
    bool AllFinished() const {
        for (const auto& r : racers)
            if (static_cast<int>(r.lapTimes.size()) < kLaps) return false;
        return true;
    }
    static float MeanLap(const RacerRun& r) { return r.lapTimes.empty() ? 1e9f : r.lapTimes.back() / r.lapTimes.size(); }
    float MeanOfComputerRacers() const {
        float sum = 0;
        for (int i = 0; i < kRacers; ++i) sum += MeanLap(racers[i]);
        return sum / kRacers;
    }
    float Spread() const {
        float lo = 1e9f, hi = 0;
        for (int i = 0; i < kRacers; ++i) lo = std::min(lo, MeanLap(racers[i])), hi = std::max(hi, MeanLap(racers[i]));
        return hi - lo;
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
// The good player is the plain racer prefab (the main player) with the harness's policy added.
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
    objects.push_back({{"id", "player"}, {"prefab", "prefabs/racer.json"}, {"name", "GoodPlayer"},
                       {"overrides", {{"add", engine::Json::array({{{"type", "Autoplay"}}})}}}});
    return {{"objects", objects}};
}

// Spawns the level, places the racers at its start, each computer racer with its own level drawn from
// the opponents' level as the race start draws it, starts the race as the flow does (level created,
// racers placed, a countdown frame, race started) and runs until every racer has finished its laps
// or the time bound passes.
RaceRun RaceLevel(const std::string& levelPath, int aiLevel, uint32_t seed) {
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
    if (!level || roots.size() != kRacers + 1) return run;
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
        if (c->isAIPlayer) c->SetAIHardness(static_cast<float>(engine::Random::Int(aiLevel - aiLevel / 5, aiLevel + 4)));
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
    const int all = static_cast<int>(racers.size());
    run.racers.resize(all);
    for (int i = 0; i < all; ++i) run.racers[i].name = racers[i]->gameObject()->name;
    Controller::LapFinishedEvent.Subscribe([&](Controller* c) {
        for (int i = 0; i < all; ++i)
            if (racers[i] == c && run.racers[i].lapTimes.size() < static_cast<size_t>(kLaps))
                run.racers[i].lapTimes.push_back(engine::Time::time - start);
    });
    engine::NavMeshAgent* agent = level->navMesh ? level->navMesh->agent.Get() : nullptr;
    const int maxFrames = static_cast<int>(kLaps * kSecondsPerLap * 60);
    for (int f = 0; f < maxFrames && !run.AllFinished(); ++f) {
        engine::Engine::RunFrame(1.0f / 60);
        for (int i = 0; i < all; ++i) {
            RacerRun& r = run.racers[i];
            if (static_cast<int>(r.lapTimes.size()) >= kLaps) continue;
            const engine::Vector3 p = racers[i]->transform().position();
            r.lastPosition = p;
            if (std::getenv("LEAPWAY_TRACE") && r.name == std::getenv("LEAPWAY_TRACE") && f % 6 == 0)
                std::printf("trace %.2f %.2f %.2f %s\n", engine::Time::time - start, p.x, p.y, StateName(racers[i]->GetState()));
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

TEST_F(ShippedLevelsTest, EveryLevelIsRaceableAndRewardsSkill) {
    const auto levels = ShippedLevels();
    if (!std::getenv("LEAPWAY_LEVELS")) {
        ASSERT_GE(levels.size(), 15u);
    }
    // Under the sanitizers one level is raced at both levels; the full pass runs in the normal build.
    // LEAPWAY_LEVEL_TIMES=1 prints every racer's lap times, LEAPWAY_LEVELS=map07 races only the levels
    // whose path holds that text, LEAPWAY_SEED_SHIFT=N races on other seeds, LEAPWAY_TRACE=GoodPlayer
    // prints that racer's place and state ten times a second (all for tuning the maps).
    const bool sanitized = std::getenv("LEAPWAY_SANITIZED") != nullptr;
    const bool verbose = std::getenv("LEAPWAY_LEVEL_TIMES") != nullptr;
    const char* only = std::getenv("LEAPWAY_LEVELS");
    const uint32_t seedShift = std::getenv("LEAPWAY_SEED_SHIFT") ? std::atoi(std::getenv("LEAPWAY_SEED_SHIFT")) : 0;
    for (size_t li = 0; li < levels.size(); ++li) {
        if (sanitized && li > 0) break;
        if (only && levels[li].find(only) == std::string::npos) continue;
        float weakMean = 0;
        for (int aiLevel : {1, 100}) {
            RaceRun run = RaceLevel(levels[li], aiLevel, 11 + static_cast<uint32_t>(li) + seedShift);
            ASSERT_TRUE(run.loaded) << levels[li];
            const std::string where = levels[li] + " at AI level " + std::to_string(aiLevel);
            EXPECT_TRUE(run.AllFinished()) << where << ":\n" << run.Report();
            for (const auto& r : run.racers) {
                float previous = 0;
                for (float t : r.lapTimes) {
                    EXPECT_GE(t - previous, kShortestLap) << where << ": " << r.name << "\n" << run.Report();
                    EXPECT_LE(t - previous, kSecondsPerLap) << where << ": " << r.name << "\n" << run.Report();
                    previous = t;
                }
                // Standings need the racers on the route most of the time (jump apexes may leave it).
                EXPECT_GE(r.framesOnRoute * 100, r.framesRacing * 85) << where << ": " << r.name << " off the route\n"
                                                                    << run.Report();
            }
            const RacerRun& good = run.racers.back();
            EXPECT_GE(RaceRun::MeanLap(good), kGoodLapMin) << where << "\n" << run.Report();
            EXPECT_LE(RaceRun::MeanLap(good), kGoodLapMax) << where << "\n" << run.Report();
            EXPECT_GT(run.Spread(), kMinSpread) << where << ": the racers of one level run alike\n" << run.Report();
            const float mean = run.MeanOfComputerRacers();
            if (aiLevel == 1) weakMean = mean;
            else
                EXPECT_LE(mean, weakMean * (1 - kMinStrongLead))
                    << levels[li] << ": level 100 laps " << mean << " s against level 1's " << weakMean << " s";
            if (verbose)
                std::printf("%s AI %d: mean %.2f spread %.2f good %.2f\n%s", levels[li].c_str(), aiLevel, mean,
                            run.Spread(), RaceRun::MeanLap(good), run.Report().c_str());
        }
    }
}
