#pragma once
// Internal to the physics layer: one Bullet world with our filtering, force buffers, continuous
// collision and exact queries. The scene's world and each standalone PhysicsWorld own one.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace engine::physics {

class WorldCore;
struct BodyRec;
class CapsuleBoxCreateFunc;

// What a Bullet collision object stands for (its user pointer).
struct Entry {
    bool isBody = false;
    BodyRec* body = nullptr;   // the body itself, or the body an attached trigger follows
    uint32_t layerBits = 0;    // layers of the colliders the object carries
    bool trigger = false;
};

struct ColliderRec : Entry {
    WorldCore* core = nullptr;
    Collider* comp = nullptr;  // nullptr in standalone worlds
    int id = 0;                // standalone id
    uint64_t order = 0;        // creation order
    int layer = 0;
    bool isTrigger = false;
    float friction = 0;
    WorldShape shape;          // world placement when last synced (own objects)
    float pad = 0;             // bounds growth of a body's round collider: its reach in one step
    btTransform local = btTransform::getIdentity();  // pose relative to the attached body
    std::unique_ptr<btCollisionShape> btShape;
    std::unique_ptr<btCollisionObject> object;       // own object: static colliders and all triggers
    BodyRec* attached = nullptr;
    int childIndex = -1;       // index in the body's compound (solid attached colliders)
    bool inWorld = false;
    // Scene bookkeeping.
    const Transform* xf = nullptr;
    ShapeParams params;
    int authoredLayer = 0;
    uint64_t version = 0;
    uint64_t epoch = 0;
    bool warned = false;
};

struct PendingForces {
    Vector3 force, accel, impulse, velChange;
    Vector3 torque, angAccel, torqueImpulse, angVelChange;
    bool any = false;
};

struct BodyRec : Entry {
    WorldCore* core = nullptr;
    Rigidbody* comp = nullptr;
    int id = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    std::vector<ColliderRec*> solids;    // mirrors the compound's children
    std::vector<ColliderRec*> triggers;  // follow the body
    bool inWorld = false;
    bool massDirty = true;
    // Applied settings.
    float mass = 1;
    bool useGravity = true;
    bool kinematic = false;
    float drag = 0;
    float angularDrag = 0.05f;
    int constraints = 0;
    bool continuous = false;
    bool applied = false;
    PendingForces pending;
    bool hasMove = false, hasTurn = false;
    bool moved = false;  // a kinematic move was applied in the last step
    bool warned = false;
    btVector3 movePos{0, 0, 0};
    btQuaternion moveRot = btQuaternion::getIdentity();
    btTransform prevPose = btTransform::getIdentity();
    btVector3 preVelocity{0, 0, 0};
    btVector3 searchVelocity{0, 0, 0};  // the speed the last contact search saw
    uint64_t version = 0;
};

struct CoreHit {
    ColliderRec* rec = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0;
};

struct BodySettings {
    float mass = 1;
    bool useGravity = true;
    bool kinematic = false;
    float drag = 0;
    float angularDrag = 0.05f;
    int constraints = 0;
    bool continuous = false;
};

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

class WorldCore {
public:
    WorldCore();
    ~WorldCore();
    WorldCore(const WorldCore&) = delete;
    WorldCore& operator=(const WorldCore&) = delete;

    btDiscreteDynamicsWorld& World() { return *dynamics; }
    btCollisionDispatcher& Dispatcher() { return *dispatcher; }

    Vector3 gravity{0, -9.81f, 0};
    // Refresh contacts after integration, so that they describe the poses the step ends with.
    bool contactsAfterStep = false;

    // Layer matrix (all on by default).
    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool on);
    void ResetLayers();
    bool PairAllowed(const Entry& a, const Entry& b) const;

    // Colliders: rec.shape (and rec.local when attached) must be set. Attached solids join the
    // body's compound; everything else is an object of its own.
    void InsertCollider(ColliderRec& r);
    void RemoveCollider(ColliderRec& r);
    // Moves an own object to rec.shape's placement (or a child to rec.local).
    void PlaceCollider(ColliderRec& r);
    // Re-finds an object's pairs after its layers or the matrix changed.
    void Refilter(btCollisionObject* obj);
    void RefilterAll();

    void InsertBody(BodyRec& b, const btTransform& pose, const BodySettings& s);
    // The body's colliders must have been removed.
    void RemoveBody(BodyRec& b);
    void ApplySettings(BodyRec& b, const BodySettings& s);
    // Mass and inertia after the colliders changed.
    void UpdateMass(BodyRec& b);
    void TeleportBody(BodyRec& b, const btTransform& pose);
    // Attached triggers follow their body's current pose.
    void FollowBody(BodyRec& b, bool bounds = true);
    void SetVelocity(BodyRec& b, const Vector3& v);
    void SetAngularVelocity(BodyRec& b, const Vector3& w);
    void AddForce(BodyRec& b, const Vector3& f, ForceMode mode);
    void AddTorque(BodyRec& b, const Vector3& t, ForceMode mode);
    const std::vector<BodyRec*>& Bodies() const { return bodies; }

    // Pending forces and moves, one Bullet step, continuous collision.
    void Step(float dt);

    // Exact ray against every collider whose bounds the ray crosses.
    bool Raycast(const Vector3& origin, const Vector3& dir, float maxDistance, int layerMask, bool triggers,
                 CoreHit* hit, std::vector<CoreHit>* all);
    bool BoxCast(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                 const Vector3& dir, float maxDistance, int layerMask, bool triggers, CoreHit* hit);
    // Colliders overlapping a shape, sorted by creation order, without duplicates.
    void Overlap(const WorldShape& shape, int layerMask, bool triggers, std::vector<ColliderRec*>& out);

    // Bounds of bodies and their triggers for the contact search of a step of dt.
    void UpdateMovingBounds(float dt);

    // Whether p lies at least inset inside a static solid box other than self that layer collides with.
    bool InsideStaticBox(const btVector3& p, const ColliderRec* self, int layer, float inset);
    // Whether another static box fills the space just outside face (axis, sign) of a box of half
    // extents e at pose, next to the local point q: then that face is inside the ground there.
    bool FaceCovered(const btTransform& pose, const btVector3& e, int axis, float sign, const btVector3& q,
                     const ColliderRec* self, int layer);
    // The world normal of the one face of a static box a world point lies on (false on an edge).
    static bool FaceNormalAt(const ColliderRec& box, const btVector3& p, btVector3& n);
    // Whether a world point on a static box lies on a face that FaceCovered calls inside.
    bool OnCoveredFace(const ColliderRec& box, const btVector3& p, int layer);

    // The collider a contact point refers to on one side of a manifold.
    static ColliderRec* ColliderOf(const btCollisionObject* obj, int childIndex);
    // World placement of a collider (own object or body child).
    static btTransform PoseOf(const ColliderRec& r);
    static WorldShape WorldShapeOf(const ColliderRec& r);
    static std::unique_ptr<btCollisionShape> MakeShape(const WorldShape& s);
    static btTransform ShapePose(const WorldShape& s);

private:
    void AddObject(btCollisionObject* obj, bool rigid);
    void UpdateBodyLayers(BodyRec& b);
    void SweepContinuous(BodyRec& b);
    // Something moved, appeared or changed filtering: the contacts found after the last step are stale.
    void Touch();

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
    std::unique_ptr<CapsuleBoxCreateFunc> capsuleBox[4];  // contact and query, either order
    std::unique_ptr<btOverlapFilterCallback> filter;
    uint32_t rows[32];
    std::vector<BodyRec*> bodies;  // in insertion order
    uint64_t generation = 0;       // bumps whenever anything in the world may have changed
    struct RayMemo {
        uint64_t generation = ~0ull;
        Vector3 origin, dir;
        float reach = 0;
        int layerMask = 0;
        bool triggers = false;
        bool found = false;
        CoreHit hit;
    } rayMemo;
};

}  // namespace engine::physics
