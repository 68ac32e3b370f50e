// The cost of an engine frame that does no game work: 1,000 live components with empty updates and
// 100 routines waiting a frame at a time.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"

#include <vector>

namespace {
class Idle : public engine::Component {
public:
    void Update() override { benchmark::DoNotOptimize(this); }
};

engine::Routine Loop() {
    for (;;) co_await engine::NextFrame{};
}

void BM_EmptyFrame1000Components100Routines(benchmark::State& state) {
    engine::Engine::Reset();
    std::vector<Idle*> comps;
    for (int i = 0; i < 1000; ++i) comps.push_back(engine::Engine::CreateObject("o")->AddComponent<Idle>());
    for (int i = 0; i < 100; ++i) comps[i]->StartRoutine(Loop());
    engine::Engine::RunFrame(1.0f / 60);
    for (auto _ : state) engine::Engine::RunFrame(1.0f / 60);
    engine::Engine::Reset();
}
BENCHMARK(BM_EmptyFrame1000Components100Routines)->Unit(benchmark::kMicrosecond);
}  // namespace

// Ten thousand objects destroyed in one frame's destroy phase, each with a component.
namespace {
class DestroyAll : public engine::Component {
public:
    std::vector<engine::Handle<engine::Object>> targets;
    void Update() override {
        for (auto& h : targets) engine::Engine::Destroy(h.Get());
        targets.clear();
    }
};

void BM_Destroy10000ObjectsInOneFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        engine::Engine::Reset();
        auto* destroyer = engine::Engine::CreateObject("destroyer")->AddComponent<DestroyAll>();
        for (int i = 0; i < 10000; ++i) {
            engine::Object* o = engine::Engine::CreateObject("o");
            o->AddComponent<Idle>();
            destroyer->targets.emplace_back(o);
        }
        state.ResumeTiming();
        engine::Engine::RunFrame(1.0f / 60);
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_Destroy10000ObjectsInOneFrame)->Unit(benchmark::kMillisecond);

// A 10,000-deep parent chain created and activated.
void BM_Create10000DeepChain(benchmark::State& state) {
    for (auto _ : state) {
        engine::Engine::Reset();
        engine::Object* parent = nullptr;
        for (int i = 0; i < 10000; ++i) {
            parent = engine::Engine::CreateObject("o", parent);
            parent->AddComponent<Idle>();
        }
        engine::Engine::RunFrame(1.0f / 60);
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_Create10000DeepChain)->Unit(benchmark::kMillisecond);
}  // namespace
