// The UI's per-frame work on the shipped scene, loaded headless and past its loading screen: the
// layout pass alone, and a pointer press's ray through the draw order.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/common/GameStatics.h"

namespace {

const char* const kPanels[] = {"MainMenu", "Finish", "Search", "GamePlay", "WorldRecord", "RateUs", "BonusLoading", "BonusFinish"};

// extraCopies more of every panel, each set on a canvas of its own, for a scene as full as the
// store and the record grids will make it.
bool LoadShippedScene(int extraCopies = 0) {
    engine::Engine::Reset();
    ResetGameStatics();
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
    std::vector<std::string> errors;
    engine::Scene::LoadFile("scenes/main.json", nullptr, errors);
    for (int c = 0; c < extraCopies; ++c) {
        engine::Object* canvas = engine::Engine::CreateObject("extraCanvas");
        canvas->AddComponent<engine::ui::Canvas>()->sortingOrder = -1 - c;
        for (const char* p : kPanels)
            engine::Scene::LoadFile(std::string("prefabs/ui/") + p + ".json", canvas, errors);
    }
    for (int i = 0; i < 4 * 60; ++i) engine::Engine::RunFrame(1.0f / 60);
    return errors.empty();
}

// Argument: extra copies of the panels.
void BM_UiLayoutPassShippedScene(benchmark::State& state) {
    engine::LogCapture quiet;
    if (!LoadShippedScene(static_cast<int>(state.range(0)))) {
        state.SkipWithError("scenes/main.json did not load");
        return;
    }
    state.counters["rects"] = static_cast<double>(engine::Engine::FindObjectsInScene<engine::ui::RectTransform>().size());
    state.counters["drawn"] = static_cast<double>(engine::ui::UiSystem::DrawOrder().size());
    // Each frame looks the rects' links up afresh, as the input phase starts a new link frame.
    for (auto _ : state) {
        engine::ui::RectTransform::NewLinkFrame();
        engine::ui::UiSystem::LayoutAll();
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_UiLayoutPassShippedScene)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

// What the renderer asks of the layout each frame on top of the pass: every drawn element's rect.
void BM_UiRectsOfDrawnElements(benchmark::State& state) {
    engine::LogCapture quiet;
    if (!LoadShippedScene(static_cast<int>(state.range(0)))) {
        state.SkipWithError("scenes/main.json did not load");
        return;
    }
    for (auto _ : state) {
        engine::ui::RectTransform::NewLinkFrame();
        float sum = 0;
        for (engine::Object* o : engine::ui::UiSystem::DrawOrder())
            if (auto* rt = o->GetComponent<engine::ui::RectTransform>()) sum += rt->rect().x;
        benchmark::DoNotOptimize(sum);
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_UiRectsOfDrawnElements)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_UiPointerRayShippedScene(benchmark::State& state) {
    engine::LogCapture quiet;
    if (!LoadShippedScene()) {
        state.SkipWithError("scenes/main.json did not load");
        return;
    }
    for (auto _ : state) {
        engine::ui::RectTransform::NewLinkFrame();
        benchmark::DoNotOptimize(engine::ui::UiSystem::IsPointerOverUi({640, 200}));
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_UiPointerRayShippedScene)->Unit(benchmark::kMicrosecond);

}  // namespace
