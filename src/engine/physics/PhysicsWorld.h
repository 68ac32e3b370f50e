#pragma once
// A physics world of its own, apart from the scene, stepped only by hand: design-time tools such as
// the jump-path predictor run a proxy through a copy of the level without touching the live scene.
//
//   PhysicsWorld w;
//   w.CopySceneColliders();                        // the level's static colliders and triggers
//   int racer = w.AddCapsule({0, 1, 0}, 0.5f, 2);  // a dynamic body (mass 1)
//   w.SetConstraints(racer, RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotation);
//   w.SetVelocity(racer, {6, 8, 0});
//   for (int i = 0; i < 100; ++i) { w.AddForce(racer, {0, -20, 0}); w.Step(); path.push_back(w.Position(racer)); }
//
// Bodies are named by the id their Add call returns (always above 0). Mass 0 makes a static body.
// Forces wait for the next Step and act once, as in the scene. No callbacks are sent; ask the
// queries instead. Layers and the trigger flag filter the queries as in Physics.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Collider;
namespace physics {
class WorldCore;
struct BodyRec;
struct ColliderRec;
struct WorldShape;
}  // namespace physics

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vector3 gravity{0, -9.81f, 0};

    int AddBox(const Vector3& position, const Vector3& size, float mass = 0,
               const Quaternion& rotation = Quaternion::identity(), int layer = 0, bool isTrigger = false);
    int AddSphere(const Vector3& position, float radius, float mass = 0, int layer = 0, bool isTrigger = false);
    // A capsule of total height along local y (or direction 0 x, 2 z).
    int AddCapsule(const Vector3& position, float radius, float height, float mass = 1, int direction = 1,
                   int layer = 0);
    // A static copy of a scene collider at its present placement, layer and trigger flag.
    int AddCollider(const Collider& collider);
    // Copies every enabled scene collider that has no Rigidbody; returns how many.
    int CopySceneColliders(int layerMask = ~0);
    bool Remove(int id);
    int Count() const;

    Vector3 Position(int id) const;
    Quaternion Rotation(int id) const;
    void SetPosition(int id, const Vector3& p);  // keeps the velocity
    Vector3 Velocity(int id) const;
    void SetVelocity(int id, const Vector3& v);
    void AddForce(int id, const Vector3& f, ForceMode mode = ForceMode::Force);
    void SetConstraints(int id, int constraints);
    void SetUseGravity(int id, bool on);
    void SetDrag(int id, float drag);
    void SetContinuous(int id, bool on);

    // One step of dt seconds (the fixed step by default).
    void Step(float dt = 0.02f);
    int StepCount() const { return steps; }

    struct Hit {
        int id = 0;
        Vector3 point;
        Vector3 normal;
        float distance = 0;
    };
    // Ignores shapes the ray starts inside.
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, Hit* hit, int layerMask = ~0,
                 bool hitTriggers = true);
    // Ids of the shapes overlapping the capsule between the sphere centres p0 and p1, in id order.
    std::vector<int> OverlapCapsule(const Vector3& p0, const Vector3& p1, float radius, int layerMask = ~0,
                                    bool hitTriggers = true);

private:
    struct Item;
    Item* Find(int id) const;
    int Add(const physics::WorldShape& shape, float mass, int layer, bool isTrigger);

    std::vector<std::unique_ptr<Item>> items;
    std::unique_ptr<physics::WorldCore> core;  // after items: goes first, while they are alive
    int nextId = 1;
    int steps = 0;
};

}  // namespace engine
