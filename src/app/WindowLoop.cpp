// The windowed loop: window events into the engine's input, one engine frame, the scene drawn in the
// frame's render phase, a screenshot or a benchmark when asked, then the swap and the frame cap.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <vector>

#include "app/Autoplay.h"
#include "app/GameApp.h"
#include "app/RaceDirector.h"
#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/InputBridge.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"
#include "engine/ui/InputField.h"
#include "game/flow/GameManager.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// A long stall (a dragged window, a debugger) must not turn into one huge physics step.
constexpr float kMaxFrameSeconds = 0.1f;
// A benchmark measures the race, not the loading screen: it starts counting at the first frame that
// draws a racer, or after this much game time when none shows.
constexpr float kBenchWarmupLimit = 30.0f;

bool AnyFieldFocused() {
    for (auto* f : engine::Engine::FindObjectsOfType<engine::ui::InputField>())
        if (f->focused) return true;
    return false;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(std::clamp(p * double(v.size() - 1) + 0.5, 0.0, double(v.size() - 1)));
    return v[i];
}

}  // namespace

int GameApp::RunWindowed() {
    if (!engine::render::Window::VideoAvailable()) {
        std::cerr << "leapway: no display to open a window on (is DISPLAY set?); use --headless to run without one\n";
        return 1;
    }
    engine::render::Window window;
    engine::render::WindowOptions options;
    options.width = cmd.windowWidth;
    options.height = cmd.windowHeight;
    options.resizable = true;
    if (!window.Create(options)) {
        std::cerr << "leapway: the window could not be opened (see the message above); use --headless to run without one\n";
        return 1;
    }
    engine::render::Renderer renderer;
    if (!renderer.Init(AssetsDir())) {
        std::cerr << "leapway: the renderer could not start (OpenGL 3.3 is needed); use --headless to run without one\n";
        return 1;
    }

    // Until the screens answer the flow, the window plays it through the same stand-in as headless
    // runs: it presses play, runs the search and picks the finish choice; the person taps to jump.
    GameManager* gm = GameManager::Instance.Get();
    if (!gm || !gm->screens.showPanel) {
        RaceDirector* director = RaceDirector::Install();
        if (!director->onRaceEnd) director->onRaceEnd = [](const RaceSummary& s) { std::cout << s.Line() << std::endl; };
        if (cmd.races > 0 && !stopCondition) {
            engine::Handle<RaceDirector> d(director);
            stopCondition = [d, races = cmd.races] { return !d || static_cast<int>(d->summaries.size()) >= races; };
        }
    }
    if (cmd.autoplay && !Autoplay::Install()) std::cerr << "leapway: --autoplay: the scene has no player racer\n";

    const bool screenshot = !cmd.screenshot.empty();
    const bool bench = cmd.benchFrames > 0;
    // Screenshots and benchmarks step the game by a fixed 1/60 s as fast as the machine allows, so the
    // picture at a given game time is the same on every machine and the benchmark plays what a
    // 60 fps player sees.
    const bool fixedSteps = screenshot || bench;

    bool minimised = false;
    float savedTimeScale = 1;
    double sceneMs = 0, renderMs = 0;
    int figuresDrawn = 0;
    engine::render::FrameDesc frame;
    int renderSystem = engine::Engine::AddSystem(engine::Phase::Render, [&](float) {
        sceneMs = renderMs = 0;
        if (minimised) return;
        auto t0 = Clock::now();
        figuresDrawn = engine::SceneRenderer::Build(frame).figures;
        sceneMs = MsSince(t0);
        auto t1 = Clock::now();
        renderer.Render(frame, window.Width(), window.Height());
        renderMs = MsSince(t1);
    });

    int smoothing = engine::SceneRenderer::InstallSmoothing();
    std::vector<double> frameTimes, drawTimes, sceneTimes, renderTimes, swapTimes;
    bool benchCounting = false;
    int rc = 0;
    bool shotTaken = false;
    auto last = Clock::now();
    for (;;) {
        auto frameStart = Clock::now();
        engine::render::InputEvents events;
        window.PollEvents(events);
        if (events.quit) break;
        if (events.paused && !minimised) {
            minimised = true;
            savedTimeScale = engine::Time::timeScale;
            engine::Time::timeScale = 0;
            engine::Engine::SetApplicationPaused(true);
        }
        if (events.resumed && minimised) {
            minimised = false;
            engine::Time::timeScale = savedTimeScale;
            engine::Engine::SetApplicationPaused(false);
        }
        if (events.width > 0 && events.height > 0) {
            engine::Screen::width = events.width;
            engine::Screen::height = events.height;
        }
        engine::render::InputBridge::Feed(events);
        window.SetTextInput(AnyFieldFocused());

        float dt;
        if (fixedSteps) {
            dt = 1.0f / 60.0f;
        } else {
            auto now = Clock::now();
            dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, kMaxFrameSeconds);
            last = now;
        }
        engine::Engine::RunFrame(dt);
        if (perFrame) perFrame();

        if (screenshot && engine::Time::time + 1e-4f >= cmd.screenshotAt) {
            std::filesystem::path out(cmd.screenshot);
            std::error_code ec;
            if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
            if (engine::render::Screenshot::Capture(window.Width(), window.Height(), cmd.screenshot)) {
                std::cout << "leapway: screenshot " << cmd.screenshot << " (" << window.Width() << "x"
                          << window.Height() << ") at " << engine::FormatFixed(engine::Time::time, 2) << " s"
                          << std::endl;
            } else {
                std::cerr << "leapway: the screenshot could not be written to " << cmd.screenshot << "\n";
                rc = 1;
            }
            shotTaken = true;
            break;
        }

        auto swapStart = Clock::now();
        window.Swap();
        double swapMs = MsSince(swapStart);

        if (bench) {
            if (!benchCounting && (figuresDrawn > 0 || engine::Time::time >= kBenchWarmupLimit)) benchCounting = true;
            if (benchCounting) {
                frameTimes.push_back(MsSince(frameStart));
                drawTimes.push_back(sceneMs + renderMs + swapMs);
                sceneTimes.push_back(sceneMs);
                renderTimes.push_back(renderMs);
                swapTimes.push_back(swapMs);
                if (static_cast<int>(frameTimes.size()) >= cmd.benchFrames) break;
            }
        } else if (ShouldStop()) {
            break;
        }
        window.WaitForFrameCap(fixedSteps ? 0 : (minimised ? 10 : engine::Time::targetFrameRate));
    }
    engine::Engine::RemoveSystem(renderSystem);
    engine::SceneRenderer::RemoveSmoothing(smoothing);

    if (screenshot && !shotTaken) {
        std::cerr << "leapway: the run ended before game time " << cmd.screenshotAt << " s; no screenshot taken\n";
        rc = 1;
    }
    if (bench) {
        double total = 0, drawing = 0;
        for (size_t i = 0; i < frameTimes.size(); ++i) {
            total += frameTimes[i];
            drawing += drawTimes[i];
        }
        std::cout << "bench: " << frameTimes.size() << " frames at " << window.Width() << "x" << window.Height()
                  << ": frame median " << engine::FormatFixed(Percentile(frameTimes, 0.5), 2) << " ms, p99 "
                  << engine::FormatFixed(Percentile(frameTimes, 0.99), 2) << " ms; drawing "
                  << engine::FormatFixed(total > 0 ? 100.0 * drawing / total : 0.0, 1)
                  << "% of the frame (scene, render and swap)" << std::endl;
        const engine::render::RenderStats& st = renderer.Stats();
        std::cout << "bench: medians scene " << engine::FormatFixed(Percentile(sceneTimes, 0.5), 2) << " ms, render "
                  << engine::FormatFixed(Percentile(renderTimes, 0.5), 2) << " ms, swap "
                  << engine::FormatFixed(Percentile(swapTimes, 0.5), 2) << " ms; last frame " << st.meshInstances
                  << " meshes and figure parts, " << st.triangles << " triangles, " << st.drawCalls
                  << " draw calls, shadows " << (st.shadows ? "on" : "off") << std::endl;
    }
    renderer.Shutdown();
    window.Destroy();
    return rc;
}
