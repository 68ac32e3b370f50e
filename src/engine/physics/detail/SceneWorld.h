#pragma once
// Internal to the physics layer: the scene's world. It mirrors the enabled colliders, bodies and
// joints of the scene into a WorldCore, brings it up to date with transforms and fields before every
// step and query, writes simulated bodies back to their transforms and delivers contact callbacks.
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/physics/detail/WorldCore.h"

class btConeTwistConstraint;

namespace engine {
class Collider;
class Component;
class ConeTwistJoint;
class Rigidbody;
}  // namespace engine

namespace engine::physics {

struct JointRec {
    ConeTwistJoint* comp = nullptr;
    std::unique_ptr<btConeTwistConstraint> constraint;
    BodyRec* a = nullptr;
    BodyRec* b = nullptr;
    btTransform frameA = btTransform::getIdentity();
    btTransform frameB = btTransform::getIdentity();
    // What the constraint was built from.
    const void* connected = nullptr;
    Vector3 anchor, connectedAnchor, axis;
    float swing1 = 0, swing2 = 0, twist = 0;
    bool autoAnchor = true;
    bool warned = false;
};

class SceneWorld {
public:
    // The scene world, made on first use; the engine's reset removes it.
    static SceneWorld& Get();
    static SceneWorld* Existing();

    SceneWorld();
    ~SceneWorld();

    WorldCore& Core() { return *core; }

    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    void AddJoint(ConeTwistJoint* j);
    void RemoveJoint(ConeTwistJoint* j);
    // Applies a body's fields now (the setters).
    void ApplyBody(Rigidbody* rb);
    // Moves a body and its transform at once.
    void TeleportBody(Rigidbody* rb, const Vector3& position, const Quaternion& rotation);
    float JointError(const ConeTwistJoint* j) const;

    // Transforms written since the last sync reach the world, and colliders enabled or disabled
    // since; with fields, also collider and body fields written by code (steps sync fields, queries
    // only when the collider's transform changed).
    void Sync(bool fields);
    void Step(float dt);
    int StepCount() const { return steps; }

private:
    struct Pair {
        uint64_t lo = 0, hi = 0;
        bool trigger = false;
        Collider* a = nullptr;  // the lower creation order
        Collider* b = nullptr;
        Vector3 point, normal, relativeVelocity;  // normal towards a; b's velocity minus a's
        bool operator<(const Pair& o) const {
            if (lo != o.lo) return lo < o.lo;
            if (hi != o.hi) return hi < o.hi;
            return trigger < o.trigger;
        }
        bool SameKey(const Pair& o) const { return lo == o.lo && hi == o.hi && trigger == o.trigger; }
    };
    enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };
    struct Event {
        EventKind kind;
        Handle<Collider> a, b;
        Pair pair;
        size_t receiversA = 0, receiversB = 0, receiversEnd = 0;  // ranges in receivers
    };

    void SyncBody(BodyRec& b, bool fields);
    void SyncCollider(ColliderRec& r, bool fields);
    void SyncJoint(JointRec& j);
    void RebuildCollider(ColliderRec& r, BodyRec* attachTo, const ShapeParams& p, uint64_t version);
    void BuildJoint(JointRec& j, BodyRec* a, BodyRec* b);
    void TearDownJoint(JointRec& j);
    BodyRec* ResolveBody(const Collider* c) const;
    BodySettings SettingsOf(BodyRec& b);
    void WriteBack();
    void GatherContacts();
    void DiffContacts();
    void Deliver();
    void CollectReceivers(Collider* c);
    void PurgePairs(const Collider* c);

    std::vector<std::unique_ptr<ColliderRec>> colliders;  // registration order
    std::vector<std::unique_ptr<BodyRec>> bodies;
    std::vector<std::unique_ptr<JointRec>> joints;
    std::vector<Pair> previous, current;
    std::vector<Event> events;
    std::vector<Handle<Component>> receivers;
    uint64_t epoch = 1;
    uint64_t lastChange = 0;    // transform change counter at the last sync
    bool structureDirty = true;  // something was added or removed since the last sync
    int steps = 0;
    bool stepping = false;
    std::unique_ptr<WorldCore> core;
};

}  // namespace engine::physics
