// One race frame against a bare Bullet step of the same world: what the game adds on top of physics.
// A frame here is input, starts, one fixed step (motor, pending forces, Bullet, contacts), updates
// (tap, probes, animator values), routines and the animator, with five racers on a course of 300
// colliders. The bare step is the same 300 boxes and five capsules in a plain Bullet world.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <unordered_map>
#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/props/DirectionCheck.h"
#include "game/racers/AIPlayerNew.h"
#include "game/racers/Controller.h"

namespace {

struct BoxPlan {
    engine::Vector3 center, size;
    int layer;
    bool trigger;
};

// 100 ground tiles, 100 direction markers along the run (they agree with the racers, so routing
// falls through them), 100 boxes overhead.
std::vector<BoxPlan> Course() {
    std::vector<BoxPlan> out;
    for (int i = 0; i < 100; ++i) {
        float x = i * 10.0f + 5.0f;
        out.push_back({{x, -0.5f, 0}, {10, 1, 4}, Controller::kGroundLayer, false});
        out.push_back({{x, 1.5f, 0}, {0.5f, 3, 4}, Controller::kPropTriggerLayer, true});
        out.push_back({{x, 7.0f, 0}, {3, 1, 4}, Controller::kGroundLayer, false});
    }
    return out;
}

// The racer prefab, as a computer racer when asked.
Controller* NewRacer(bool computer) {
    engine::Object* r = engine::Instantiate(engine::PrefabRef{"prefabs/racer.json"});
    Controller* c = r->GetComponent<Controller>();
    if (computer) {
        c->isMainPlayer = false;
        c->isMyAIPlayer = true;
        r->AddComponent<AIPlayerNew>();
        c->Awake();
    }
    return c;
}

std::vector<Controller*> BuildRace() {
    engine::Engine::Reset();
    engine::Object* level = engine::Engine::CreateObject("level");
    Level* l = level->AddComponent<Level>();
    for (const BoxPlan& b : Course()) {
        engine::Object* o = engine::Engine::CreateObject("box", level);
        o->layer = b.layer;
        o->transform().SetPosition(b.center);
        o->transform().SetLocalScale(b.size);
        auto* c = o->AddComponent<engine::BoxCollider>();
        c->isTrigger = b.trigger;
        if (b.trigger) o->AddComponent<DirectionCheck>()->MoveDirection = {1, 0, 0};
    }
    std::vector<Controller*> racers;
    const char* names[] = {"Player", "AIPlayer", "AIPlayer (1)", "AIPlayer (2)", "AIPlayer (3)"};
    for (int i = 0; i < 5; ++i) {
        Controller* c = NewRacer(i > 0);
        c->gameObject()->name = names[i];
        c->transform().SetPosition({0, 1.0f, 0});
        racers.push_back(c);
    }
    engine::Engine::RunFrame(0.02f);
    for (Controller* c : racers) c->SetActivePlayer();
    GameManager::LevelCreatedEvent.Invoke(l);
    GameManager::GameStartedEvent.Invoke(l);
    return racers;
}

// A plain Bullet world: static boxes (triggers without contact response), free bodies, joints.
struct BareBullet {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::vector<btRigidBody*> racers;

    BareBullet() { world.setGravity({0, -40, 0}); }
    ~BareBullet() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& o : statics) world.removeCollisionObject(o.get());
    }
    void AddBox(const engine::Vector3& center, const engine::Vector3& size, bool trigger) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        btTransform t;
        t.setIdentity();
        t.setOrigin({center.x, center.y, center.z});
        o->setWorldTransform(t);
        if (trigger) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addCollisionObject(o.get());
        statics.push_back(std::move(o));
    }
    btRigidBody* AddBody(const engine::Vector3& at, btCollisionShape* shape) {
        btTransform t;
        t.setIdentity();
        t.setOrigin({at.x, at.y, at.z});
        states.push_back(std::make_unique<btDefaultMotionState>(t));
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(1, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1, states.back().get(), shape, inertia);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    }
    // Five racer capsules, run along x and frozen in depth as the game freezes them.
    void AddRacers(const engine::Vector3& at) {
        shapes.push_back(std::make_unique<btCapsuleShape>(0.5f, 1.0f));
        btCollisionShape* capsule = shapes.back().get();
        for (int i = 0; i < 5; ++i) {
            btRigidBody* r = AddBody(at, capsule);
            r->setAngularFactor(0);
            r->setLinearFactor({1, 1, 0});
            r->setLinearVelocity({9.5f, 0, 0});
            racers.push_back(r);
        }
    }
    // Racers that ran past the end or fell far go back to the start.
    void Step(const engine::Vector3& start, float endX, float lowest) {
        for (btRigidBody* b : racers) {
            const btVector3 o = b->getWorldTransform().getOrigin();
            if (o.x() > endX || o.y() < lowest) {
                btTransform t = b->getWorldTransform();
                t.setOrigin({start.x, start.y, 0});
                b->setWorldTransform(t);
            }
            b->setLinearVelocity({9.5f, b->getLinearVelocity().y(), 0});
        }
        world.stepSimulation(0.02f, 0);
    }
};

// Times race frames against bare steps, one each per iteration; `beforeFrame` runs untimed.
template <class Before, class BareStep>
void TimeFrames(benchmark::State& state, Before beforeFrame, BareStep bareStep) {
    using Clock = std::chrono::steady_clock;
    double gameSeconds = 0, bulletSeconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        beforeFrame();
        auto t0 = Clock::now();
        engine::Engine::RunFrame(0.02f);  // exactly one fixed step
        auto t1 = Clock::now();
        bareStep();
        auto t2 = Clock::now();
        gameSeconds += std::chrono::duration<double>(t1 - t0).count();
        bulletSeconds += std::chrono::duration<double>(t2 - t1).count();
        ++frames;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["race_frame_us"] = gameSeconds / frames * 1e6;
    state.counters["bare_bullet_step_us"] = bulletSeconds / frames * 1e6;
    state.counters["ratio"] = bulletSeconds > 0 ? gameSeconds / bulletSeconds : 0;
}

void BM_RaceFrameVsBareBullet(benchmark::State& state) {
    auto racers = BuildRace();
    BareBullet bare;
    for (const BoxPlan& b : Course()) bare.AddBox(b.center, b.size, b.trigger);
    bare.AddRacers({0, 1.0f, 0});
    TimeFrames(
        state,
        [&] {
            for (Controller* c : racers)
                if (c->transform().position().x > 900) c->PlaceAt({0, 1.0f, 0});
        },
        [&] { bare.Step({0, 1.0f, 0}, 900, -1e9f); });
    engine::Engine::Reset();
}
BENCHMARK(BM_RaceFrameVsBareBullet)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// A shipped map with five computer racers, against a plain Bullet world holding the same solid and
// trigger boxes (their bounds), the map's free bodies (rope segments) joined as the map joins them,
// and the racers' capsules.
std::vector<Controller*> BuildMapRace(const char* levelPath, engine::Vector3& start) {
    engine::Engine::Reset();
    engine::Random::Seed(5);
    engine::Object* copy = engine::Instantiate(engine::PrefabRef{levelPath});
    Level* l = copy ? copy->GetComponentInChildren<Level>(true) : nullptr;
    if (!l) return {};
    start = l->GetStartPosition();
    std::vector<Controller*> racers;
    for (int i = 0; i < 5; ++i) racers.push_back(NewRacer(true));
    engine::Engine::RunFrame(0.02f);
    for (Controller* c : racers) c->SetActivePlayer();
    GameManager::LevelCreatedEvent.Invoke(l);
    for (Controller* c : racers) {
        c->PlaceAt(start);
        c->SetStartDirection(l->startDirection);
        c->SetAIHardness(static_cast<float>(engine::Random::Int(72, 94)));
    }
    engine::Engine::RunFrame(0.02f);
    GameManager::GameStartedEvent.Invoke(l);
    return racers;
}

// The map's colliders as bounds in a bare world: the free bodies (rope segments) as capsules joined
// as the map joins them, everything else as static boxes.
struct BareMap {
    int staticCount = 0, freeCount = 0, jointCount = 0;
    void Build(BareBullet& bare) {
        std::unordered_map<const engine::Rigidbody*, btRigidBody*> freeBodies;
        for (engine::Collider* c : engine::Engine::FindObjectsOfType<engine::Collider>()) {
            engine::Rigidbody* rb = c->attachedRigidbody();
            if (rb && rb->GetComponent<Controller>()) continue;  // the racers come as capsules
            const engine::Bounds b = c->bounds();
            if (rb && !rb->isKinematic) {
                bare.shapes.push_back(std::make_unique<btCapsuleShape>(0.15f, std::max(0.1f, b.size.y - 0.3f)));
                btRigidBody* body = bare.AddBody(b.center, bare.shapes.back().get());
                if (c->isTrigger) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
                freeBodies[rb] = body;
                ++freeCount;
                continue;
            }
            bare.AddBox(b.center, b.size, c->isTrigger);
            ++staticCount;
        }
        for (engine::ConeTwistJoint* j : engine::Engine::FindObjectsOfType<engine::ConeTwistJoint>()) {
            auto a = freeBodies.find(j->GetComponent<engine::Rigidbody>());
            if (a == freeBodies.end()) continue;
            btTransform fa, fb;
            fa.setIdentity();
            fb.setIdentity();
            fa.setOrigin({0, 0.5f, 0});
            auto b = freeBodies.find(j->connectedBody.Get());
            if (b != freeBodies.end()) {
                fb.setOrigin({0, -0.5f, 0});
                bare.joints.push_back(std::make_unique<btConeTwistConstraint>(*a->second, *b->second, fa, fb));
            } else {
                bare.joints.push_back(std::make_unique<btConeTwistConstraint>(*a->second, fa));
            }
            bare.world.addConstraint(bare.joints.back().get(), true);
            ++jointCount;
        }
    }
};

void BM_MapRaceFrameVsBareBullet(benchmark::State& state, const char* level) {
    engine::Vector3 start;
    auto racers = BuildMapRace(level, start);
    if (racers.empty()) {
        state.SkipWithError("the level does not load");
        return;
    }
    BareBullet bare;
    BareMap map;
    map.Build(bare);
    bare.AddRacers(start);
    TimeFrames(state, [] {}, [&] { bare.Step(start, 1e9f, start.y - 60); });
    state.counters["solid_and_trigger_boxes"] = map.staticCount;
    state.counters["free_bodies"] = map.freeCount;
    state.counters["joints"] = map.jointCount;
    engine::Engine::Reset();
}
// The map with the most ropes and swings.
BENCHMARK_CAPTURE(BM_MapRaceFrameVsBareBullet, map15, "levels/map15.json")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

}  // namespace
