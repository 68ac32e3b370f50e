// The cost of an engine frame that does no game work: 1,000 live components with empty updates and
// 100 routines waiting a frame at a time.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"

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
