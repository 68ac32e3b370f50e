/*
 * Gives the physics tests a fixture that resets the engine around each test, makers for common
 * objects, and helpers that run frames until a number of physics steps has passed. ContactLog
 * components write their callbacks to one shared list, Events(), which tests read after stepping.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace phystest {

using namespace engine;

inline std::vector<std::string>& Events() {
    // The static inside an inline function is one list for the whole program, so events outlive
    // the objects that wrote them and must be cleared between tests.
    static std::vector<std::string> e;
    return e;
}

// Writes "<object>:<callback>:<other object>@<step>" for every contact callback it receives.
class ContactLog : public Component {
public:
    void OnTriggerEnter(Collider* o) override { Note("TriggerEnter", o); }
    void OnTriggerStay(Collider* o) override { Note("TriggerStay", o); }
    void OnTriggerExit(Collider* o) override { Note("TriggerExit", o); }
    void OnCollisionEnter(const Collision& c) override {
        Note("CollisionEnter", c.collider);
        lastEnter = c;
    }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", c.collider); }
    Collision lastEnter;

private:
    void Note(const char* what, Collider* other) {
        Events().push_back(gameObject()->name + ":" + what + ":" + other->gameObject()->name + "@" +
                           std::to_string(Physics::StepCount()));
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Events().clear();
    }
    void TearDown() override { Engine::Reset(); }

    // No Rigidbody is added, so the box is static until the caller adds one. size is the full
    // extent: 1 reaches 0.5 to each side.
    static Object* MakeBox(const std::string& name, Vector3 pos, Vector3 size, int layer = 0, bool trigger = false) {
        Object* o = Engine::CreateObject(name);
        o->layer = layer;
        o->transform().SetPosition(pos);
        auto* b = o->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return o;
    }
    static Object* MakeBall(const std::string& name, Vector3 pos, float radius, bool kinematic = false, int layer = 0) {
        Object* o = Engine::CreateObject(name);
        o->layer = layer;
        o->transform().SetPosition(pos);
        o->AddComponent<SphereCollider>()->radius = radius;
        auto* rb = o->AddComponent<Rigidbody>();
        rb->isKinematic = kinematic;
        return o;
    }
    static Object* MakeCapsule(const std::string& name, Vector3 pos, float radius, float height, int layer = 0) {
        Object* o = Engine::CreateObject(name);
        o->layer = layer;
        o->transform().SetPosition(pos);
        auto* c = o->AddComponent<CapsuleCollider>();
        c->radius = radius;
        c->height = height;
        o->AddComponent<Rigidbody>();
        return o;
    }
    static void Frame() { Engine::RunFrame(1.0f / 60); }
    // Runs frames until n more physics steps have run (a 60 Hz frame holds at most one).
    static void Steps(int n) {
        int target = Physics::StepCount() + n;
        // The guard ends the loop when no steps come, as with autoSimulation off: a request for 25
        // steps gives up after 104 frames. With steps of 0.02 s one step needs at most two frames,
        // so normal runs end well before it.
        for (int guard = 0; Physics::StepCount() < target && guard < 4 * n + 4; ++guard) Frame();
    }
    // Adding 0.5 rounds to the nearest step; a quotient just below 75 would otherwise be cut to
    // 74.
    static void Seconds(float s) { Steps(static_cast<int>(s / Time::fixedDeltaTime + 0.5f)); }
};

}  // namespace phystest
