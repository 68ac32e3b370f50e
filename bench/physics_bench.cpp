// One fixed step of a race-sized scene: 300 static boxes (platforms, walls, markers) and 5 racers.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace {

using namespace engine;

// The floor tiles come from every third i, so they sit 6 apart and are 6 wide: they meet edge to
// edge from x = -3 to x = 597, with tops at y = 0.5. Walls span z 2.5 to 3.5, clear of the floor's
// z range of -2 to 2. The returned pointers are used only until the next Engine::Reset.
std::vector<Rigidbody*> BuildCourse() {
    Engine::Reset();
    for (int i = 0; i < 300; ++i) {
        Object* o = Engine::CreateObject("box" + std::to_string(i));
        auto* b = o->AddComponent<BoxCollider>();
        switch (i % 3) {
            case 0:  // floor tiles
                o->transform().SetPosition({i * 2.0f, 0, 0});
                b->size = {6, 1, 4};
                break;
            case 1:  // walls beside the course
                o->transform().SetPosition({i * 2.0f, 4, 3});
                b->size = {1, 6, 1};
                break;
            default:  // trigger markers along the way
                o->layer = 11;
                o->transform().SetPosition({i * 2.0f, 1.5f, 0});
                b->size = {0.5f, 2, 2};
                b->isTrigger = true;
                break;
        }
    }
    std::vector<Rigidbody*> racers;
    for (int i = 0; i < 5; ++i) {
        Object* o = Engine::CreateObject("racer" + std::to_string(i));
        o->layer = 8;
        o->transform().SetPosition({i * 1.5f, 1.6f, 0});
        o->AddComponent<CapsuleCollider>();
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotation);
        rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
        racers.push_back(rb);
    }
    // The racers run the same line at z = 0, so layer 8 must not collide with itself or they would
    // push one another.
    Physics::IgnoreLayerCollision(8, 8);
    return racers;
}

// Each step sets x speed to 8 and keeps the fall speed, so a racer covers 0.16 a step. It returns
// to the start past x = 560, before the floor ends at 597; otherwise long runs would time falling
// bodies.
void BM_PhysicsStep300Boxes5Capsules(benchmark::State& state) {
    std::vector<Rigidbody*> racers = BuildCourse();
    for (int i = 0; i < 50; ++i) Physics::Simulate(0.02f);  // settle on the floor
    for (auto _ : state) {
        for (Rigidbody* rb : racers) {
            Vector3 v = rb->velocity();
            rb->SetVelocity({8, v.y, 0});
            rb->AddForce({0, -20, 0});
            if (rb->position().x > 560) rb->SetPosition({0, 1.6f, 0});
        }
        Physics::Simulate(0.02f);
    }
    Engine::Reset();
}
BENCHMARK(BM_PhysicsStep300Boxes5Capsules)->Unit(benchmark::kMicrosecond);

// No Simulate runs between the move and the ray. BM_PhysicsRaycast casts the same rays without
// moving anything, so the difference between the two is the cost of the move.
void BM_PhysicsRaycastAfterMove(benchmark::State& state) {
    std::vector<Rigidbody*> racers = BuildCourse();
    for (int i = 0; i < 50; ++i) Physics::Simulate(0.02f);
    RaycastHit hit;
    float x = 0;
    for (auto _ : state) {
        // The ground probe: a racer was just moved, then a ray goes down from it.
        x = x > 500 ? 0 : x + 0.1f;
        racers[0]->transform().SetPosition({x, 1.6f, 0});
        // The ray runs from y = 1.6 down to 0.5, the height of the tile tops. The mask clears bit
        // 8, the racers' layer, which keeps the ray off the capsule it starts in.
        benchmark::DoNotOptimize(Physics::Raycast({x, 1.6f, 0}, {0, -1, 0}, &hit, 1.1f, ~(1 << 8)));
    }
    Engine::Reset();
}
BENCHMARK(BM_PhysicsRaycastAfterMove)->Unit(benchmark::kMicrosecond);

void BM_PhysicsRaycast(benchmark::State& state) {
    BuildCourse();
    for (int i = 0; i < 50; ++i) Physics::Simulate(0.02f);
    RaycastHit hit;
    float x = 0;
    for (auto _ : state) {
        x = x > 500 ? 0 : x + 0.1f;
        benchmark::DoNotOptimize(Physics::Raycast({x, 1.6f, 0}, {0, -1, 0}, &hit, 1.1f, ~(1 << 8)));
    }
    Engine::Reset();
}
BENCHMARK(BM_PhysicsRaycast)->Unit(benchmark::kMicrosecond);

}  // namespace
