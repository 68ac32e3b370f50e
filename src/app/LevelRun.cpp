#include "app/LevelRun.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "app/GameApp.h"
#include "app/ScreenshotHook.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Window.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/racers/CameraFollower.h"
#include "game/racers/Controller.h"

namespace {

constexpr const char* kMainScene = "scenes/main.json";
// Ids of the main scene's objects that a level needs to be seen as in a race.
constexpr const char* kViewIds[] = {"light", "camera"};
// A window run without --seconds stops this long after its last picture's moment at the latest.
constexpr float kWindowGrace = 1.0f;

// A file under assets/ loads by its asset path; any other file (a test fixture) is read from disk.
std::vector<engine::Object*> LoadLevelFile(const std::string& path, std::vector<std::string>& errors) {
    if (auto asset = engine::Resources::AssetPathOf(path)) return engine::Scene::LoadFile(*asset, nullptr, errors);
    return engine::Scene::LoadDiskFile(path, nullptr, errors);
}

// Drives the level frame by frame: the taps at their moments, one frame of dt each call.
struct TapFeed {
    std::vector<float> taps;
    size_t next = 0;
    float start = 0;

    void BeforeFrame() {
        // A tap at game time t is read by the first frame that starts at or after t.
        while (next < taps.size() && taps[next] <= engine::Time::time - start + 1e-4f) {
            engine::Input::QueueTap(
                {static_cast<float>(engine::Screen::width) / 2, static_cast<float>(engine::Screen::height) / 2});
            ++next;
        }
    }
};

// The window for a level run, with its renderer; drawn in the frame's render phase.
class LevelWindow {
public:
    ~LevelWindow() { Close(); }

    bool Open(const CommandLine& cmd) {
        if (!engine::render::Window::VideoAvailable()) {
            std::cerr << "leapway: --level with --screenshot draws in a window, and there is no display (is DISPLAY "
                         "set?); add --headless to run it without pictures\n";
            return false;
        }
        engine::render::WindowOptions options;
        options.width = cmd.windowWidth;
        options.height = cmd.windowHeight;
        options.resizable = false;
        options.title = "Leapway level " + engine::Excerpt(cmd.level);
        if (!window.Create(options)) {
            std::cerr << "leapway: the window could not be opened (see the message above)\n";
            return false;
        }
        if (!renderer.Init(GameApp::AssetsDir())) {
            std::cerr << "leapway: the renderer could not start (OpenGL 3.3 is needed)\n";
            window.Destroy();
            return false;
        }
        engine::Screen::width = window.Width();
        engine::Screen::height = window.Height();
        renderSystem = engine::Engine::AddSystem(engine::Phase::Render, [this](float) {
            if (!drawing) return;
            engine::SceneRenderer::Build(frame);
            renderer.Render(frame, window.Width(), window.Height());
        });
        smoothing = engine::SceneRenderer::InstallSmoothing();
        open = true;
        return true;
    }

    void Close() {
        if (!open) return;
        open = false;
        engine::Engine::RemoveSystem(renderSystem);
        engine::SceneRenderer::RemoveSmoothing(smoothing);
        renderer.Shutdown();
        window.Destroy();
    }

    // Runs frames until the last picture is taken, the window is closed or the limit is reached.
    // Fixed 1/60 s steps, as fast as the machine allows: the picture at a moment is the same on
    // every machine and matches a headless trace of the same run.
    int Run(ScreenshotHook& shots, TapFeed& feed, float limit) {
        const float dt = 1.0f / 60;
        while (engine::Time::time - feed.start < limit - 1e-4f) {
            engine::render::InputEvents events;
            window.PollEvents(events);
            if (events.quit) break;
            feed.BeforeFrame();
            drawing = shots.ShouldDraw();
            engine::Engine::RunFrame(dt);
            if (shots.AfterFrame(window.Width(), window.Height())) break;
            if (drawing) window.Swap();
        }
        return shots.Finish();
    }

private:
    engine::render::Window window;
    engine::render::Renderer renderer;
    engine::render::FrameDesc frame;
    int renderSystem = -1, smoothing = -1;
    bool drawing = false, open = false;
};

// The main scene's camera (with its follower and background) and light, ready to load beside a
// level. The follower's racer is left to the caller: the main scene's racer is not there.
engine::Json LevelViewObjects(std::vector<std::string>& errors) {
    std::string error;
    auto scene = engine::Prefab::Load(kMainScene, &error);
    if (!scene) {
        errors.push_back(error.empty() ? std::string(kMainScene) + ": cannot be read" : error);
        return {};
    }
    engine::Json picked = engine::Json::array();
    for (const char* id : kViewIds) {
        auto it = std::find_if(scene->objects.begin(), scene->objects.end(), [id](const engine::Json& o) {
            return o.is_object() && o.value("id", std::string()) == id;
        });
        if (it == scene->objects.end()) {
            errors.push_back(std::string(kMainScene) + ": no object \"" + id + "\"");
            return {};
        }
        engine::Json o = *it;
        // The follower's racer is the main scene's player, which the level does not have.
        if (o.contains("components") && o["components"].is_array())
            for (auto& c : o["components"])
                if (c.is_object() && c.value("type", std::string()) == "CameraFollower") c.erase("player");
        picked.push_back(std::move(o));
    }
    return engine::Json{{"objects", std::move(picked)}};
}

// Puts the main scene's camera and light beside the level, the camera to follow the racer.
bool AddView(Controller* racer) {
    std::vector<std::string> errors;
    engine::Json objects = LevelViewObjects(errors);
    if (errors.empty()) engine::Scene::LoadJson(objects, kMainScene, nullptr, errors);
    if (!errors.empty()) {
        for (auto& e : errors) std::cerr << "leapway: " << e << "\n";
        return false;
    }
    CameraFollower* follower = CameraFollower::main.Get();
    if (!follower) {
        std::cerr << "leapway: " << kMainScene << ": its camera has no CameraFollower\n";
        return false;
    }
    follower->player = racer;
    return true;
}

// As a race start does, once the camera has started: placed by the racer, then following it.
void StartFollowing() {
    CameraFollower* follower = CameraFollower::main.Get();
    if (!follower) return;
    // No intro fly-in: the level run starts at once, and a picture early in it shows the racer.
    const bool tween = FirebaseController::CameraTween;
    FirebaseController::CameraTween = false;
    follower->SetCamera();
    follower->AnimateCamera();
    FirebaseController::CameraTween = tween;
}

}  // namespace

int RunLevelTrace(const CommandLine& cmd) {
    engine::Log::SetVerbose(cmd.verbose);
    if (cmd.seed) engine::Random::Seed(*cmd.seed);
    const bool windowed = !cmd.headless && !cmd.screenshots.empty();
    LevelWindow view;
    if (windowed) {
        engine::Screen::width = cmd.windowWidth;
        engine::Screen::height = cmd.windowHeight;
        if (!view.Open(cmd)) return 1;
    }
    std::vector<std::string> errors;
    auto roots = LoadLevelFile(cmd.level, errors);
    if (!errors.empty() || roots.empty()) {
        for (auto& e : errors) std::cerr << "leapway: " << e << "\n";
        if (errors.empty()) std::cerr << "leapway: " << cmd.level << " has no objects\n";
        view.Close();
        engine::Engine::Reset();
        return 1;
    }
    Level* level = engine::Engine::FindObjectOfType<Level>();
    auto racers = engine::Engine::FindObjectsOfType<Controller>();
    if (racers.empty()) {
        // A bare level: bring the player's racer to its start.
        engine::Object* r = engine::Instantiate(engine::PrefabRef{"prefabs/racer.json"});
        if (!r) {
            view.Close();
            engine::Engine::Reset();
            return 1;
        }
        if (level) r->transform().SetPosition(level->GetStartPosition());
        racers = engine::Engine::FindObjectsOfType<Controller>();
    }
    Controller* player = racers.front();
    for (Controller* c : racers)
        if (c->isMainPlayer) {
            player = c;
            break;
        }
    if (windowed && !AddView(player)) {
        view.Close();
        engine::Engine::Reset();
        return 1;
    }

    const float dt = 1.0f / 60;
    engine::Engine::RunFrame(dt);  // starts and the models' set-up
    for (Controller* c : racers) c->SetActivePlayer();
    GameManager::LevelCreatedEvent.Invoke(level);
    GameManager::GameStartedEvent.Invoke(level);
    if (windowed) StartFollowing();

    FILE* trace = nullptr;
    int traceSystem = -1;
    if (!cmd.trace.empty()) {
        trace = std::fopen(cmd.trace.c_str(), "w");
        if (!trace) {
            std::cerr << "leapway: cannot write " << cmd.trace << "\n";
            view.Close();
            engine::Engine::Reset();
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

    TapFeed feed;
    feed.taps = cmd.taps;
    std::sort(feed.taps.begin(), feed.taps.end());
    feed.start = engine::Time::time;
    int rc = 0;
    float seconds = cmd.seconds > 0 ? cmd.seconds : 10.0f;
    if (windowed) {
        std::vector<ScreenshotHook::Shot> shots;
        float last = 0;
        for (const auto& s : cmd.screenshots) {
            shots.push_back({s.path, s.at});
            last = std::max(last, s.at);
        }
        ScreenshotHook hook(std::move(shots));
        if (cmd.seconds <= 0) seconds = last - feed.start + kWindowGrace;
        rc = view.Run(hook, feed, seconds);
        seconds = engine::Time::time - feed.start;
    } else {
        while (engine::Time::time - feed.start < seconds - 1e-4f) {
            feed.BeforeFrame();
            engine::Engine::RunFrame(dt);
        }
    }
    if (trace) {
        engine::Engine::RemoveSystem(traceSystem);
        std::fclose(trace);
    }
    engine::Vector3 p = player->transform().position();
    std::cout << "level " << cmd.level << ": " << engine::FormatFixed(seconds, 2) << " s, racer at ("
              << engine::FormatFixed(p.x, 2) << ", " << engine::FormatFixed(p.y, 2) << "), " << ToString(player->GetState())
              << ", laps " << player->GetLapCount() << "\n";
    view.Close();
    engine::Engine::Reset();
    return rc;
}
