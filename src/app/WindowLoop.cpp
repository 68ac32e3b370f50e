// The windowed loop: window events into the engine's input, one engine frame, the scene drawn in the
// frame's render phase, a screenshot or a benchmark when asked, then the swap and the frame cap.
#include <algorithm>
#include <chrono>
#include <iostream>

#include "app/BenchHook.h"
#include "app/GameApp.h"
#include "app/ScreenshotHook.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/render/InputBridge.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Window.h"
#include "engine/ui/InputField.h"
#include "game/flow/GameManager.h"
#include "game/racers/Controller.h"
#include "game/ui/UiManagerNew.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// A long stall (a dragged window, a debugger) must not turn into one huge physics step.
constexpr float kMaxFrameSeconds = 0.1f;

bool HudShown() {
    const GameUI::UiManagerNew* ui = GameUI::UiManagerNew::Instance.Get();
    return ui && ui->gamePlayUi && ui->gamePlayUi->IsShown();
}

// A race runs with its HUD on the screen.
bool Racing() {
    const GameManager* gm = GameManager::Instance.Get();
    if (!gm || !HudShown()) return false;
    for (const auto& p : gm->players)
        if (p && p->isGamePlaying) return true;
    return false;
}

bool AnyFieldFocused() {
    for (auto* f : engine::Engine::FindObjectsOfType<engine::ui::InputField>())
        if (f->focused) return true;
    return false;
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

    std::vector<ScreenshotHook::Shot> shots;
    for (const auto& s : cmd.screenshots) shots.push_back({s.path, s.at});
    ScreenshotHook screenshot(std::move(shots));
    BenchHook bench(cmd.benchFrames);
    // Screenshots and benchmarks step the game by a fixed 1/60 s as fast as the machine allows, so the
    // picture at a given game time is the same on every machine and the benchmark plays what a
    // 60 fps player sees.
    const bool fixedSteps = screenshot.enabled() || bench.enabled();

    bool minimised = false;
    bool drawing = true;
    float savedTimeScale = 1;
    double sceneMs = 0, renderMs = 0;
    engine::render::FrameDesc frame;
    int renderSystem = engine::Engine::AddSystem(engine::Phase::Render, [&](float) {
        sceneMs = renderMs = 0;
        if (minimised || !drawing) return;
        auto t0 = Clock::now();
        engine::SceneRenderer::Build(frame);
        sceneMs = MsSince(t0);
        auto t1 = Clock::now();
        renderer.Render(frame, window.Width(), window.Height());
        renderMs = MsSince(t1);
    });

    // The UI layout pass, timed between the last system before it and one after it.
    Clock::time_point layoutStart;
    double layoutMs = 0;
    int beforeLayout = engine::Engine::AddSystem(engine::Phase::LateTweens, [&](float) { layoutStart = Clock::now(); });
    int afterLayout = engine::Engine::AddSystem(engine::Phase::UiLayout, [&](float) { layoutMs = MsSince(layoutStart); });

    int smoothing = engine::SceneRenderer::InstallSmoothing();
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
        drawing = screenshot.ShouldDraw() && (!bench.enabled() || bench.ShouldDraw(HudShown()));
        engine::Engine::RunFrame(dt);

        if (screenshot.AfterFrame(window.Width(), window.Height())) break;

        auto swapStart = Clock::now();
        if (drawing) window.Swap();
        double swapMs = MsSince(swapStart);

        if (bench.enabled()) {
            if (bench.AfterSwap({frameStart, Racing(), sceneMs, renderMs, swapMs, layoutMs})) break;
        } else if (ShouldStop()) {
            break;
        }
        window.WaitForFrameCap(fixedSteps ? 0 : (minimised ? 10 : engine::Time::targetFrameRate));
    }
    engine::Engine::RemoveSystem(renderSystem);
    engine::Engine::RemoveSystem(beforeLayout);
    engine::Engine::RemoveSystem(afterLayout);
    engine::SceneRenderer::RemoveSmoothing(smoothing);

    int rc = screenshot.Finish();
    if (bench.enabled()) bench.Report(window.Width(), window.Height(), renderer.Stats());
    renderer.Shutdown();
    window.Destroy();
    return rc;
}
