/*
 * Keeps a private simulation whose contents are addressed by integer id. The public Add calls
 * build a world shape and end in one shared Add, which fills an item's records and hands them to
 * the core. Later calls look the item up by id and act on its body or, for a static item, on its
 * collider alone. Gravity is copied into the core at each accepted Step, and queries turn the
 * core's records back into ids.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/detail/WorldCore.h"

namespace engine {

using physics::FromBt;
using physics::ToBt;

// The core is handed these records by reference and the collider points at its body, so both live
// on the heap, where growing the item list cannot move them.
struct PhysicsWorld::Item {
    int id = 0;
    std::unique_ptr<physics::BodyRec> body;  // dynamic items only
    std::unique_ptr<physics::ColliderRec> shape;
};

PhysicsWorld::PhysicsWorld() : core(std::make_unique<physics::WorldCore>()) {}

// Withdraws all records while both sides are still alive. Each collider goes before its body
// because it holds a pointer to it.
PhysicsWorld::~PhysicsWorld() {
    for (auto& it : items) {
        core->RemoveCollider(*it->shape);
        if (it->body) core->RemoveBody(*it->body);
    }
}

// Linear search. An id that was never given out or has been removed yields null, which the callers
// turn into a default value or a no-op.
PhysicsWorld::Item* PhysicsWorld::Find(int id) const {
    for (auto& it : items)
        if (it->id == id) return it.get();
    return nullptr;
}

// Shared end of all Add calls. A body is made only for mass above 0, so zero, negative and NaN
// masses all give a static collider.
int PhysicsWorld::Add(const physics::WorldShape& shape, float mass, int layer, bool isTrigger) {
    if (layer < 0 || layer > 31) {
        Log::Warning("PhysicsWorld: layer " + std::to_string(layer) + " is outside 0..31; using 0");
        layer = 0;
    }
    auto it = std::make_unique<Item>();
    it->id = nextId++;
    it->shape = std::make_unique<physics::ColliderRec>();
    physics::ColliderRec& r = *it->shape;
    r.id = it->id;
    // Ids rise with each Add, so this order is the order of insertion.
    r.order = static_cast<uint64_t>(it->id);
    r.layer = layer;
    r.isTrigger = isTrigger;
    r.shape = shape;
    r.btShape = physics::WorldCore::MakeShape(shape);
    if (mass > 0) {
        it->body = std::make_unique<physics::BodyRec>();
        it->body->id = it->id;
        physics::BodySettings s;
        s.mass = mass;
        // Matches the default of Rigidbody::angularDrag, so a proxy's spin is given the same drag
        // as that of a scene body left at its defaults.
        s.angularDrag = 0.05f;
        // The body goes in before its collider, which is then attached to it. It takes the shape's
        // own pose, so the collider needs no offset and its local transform is the identity.
        core->InsertBody(*it->body, physics::WorldCore::ShapePose(shape), s);
        r.attached = it->body.get();
        r.local = btTransform::getIdentity();
    }
    core->InsertCollider(r);
    // Moves only the pointer. The records the core was given stay where they are.
    items.push_back(std::move(it));
    return items.back()->id;
}

int PhysicsWorld::AddBox(const Vector3& position, const Vector3& size, float mass, const Quaternion& rotation, int layer,
                         bool isTrigger) {
    physics::ShapeParams p;
    p.kind = physics::ShapeKind::Box;
    p.size = size;
    return Add(physics::MakeWorldShape(p, position, rotation, Vector3::one()), mass, layer, isTrigger);
}

int PhysicsWorld::AddSphere(const Vector3& position, float radius, float mass, int layer, bool isTrigger) {
    physics::ShapeParams p;
    p.kind = physics::ShapeKind::Sphere;
    p.radius = radius;
    return Add(physics::MakeWorldShape(p, position, Quaternion::identity(), Vector3::one()), mass, layer, isTrigger);
}

int PhysicsWorld::AddCapsule(const Vector3& position, float radius, float height, float mass, int direction, int layer) {
    physics::ShapeParams p;
    p.kind = physics::ShapeKind::Capsule;
    p.radius = radius;
    p.height = height;
    p.direction = direction;
    return Add(physics::MakeWorldShape(p, position, Quaternion::identity(), Vector3::one()), mass, layer, false);
}

// Takes a snapshot with mass 0: moving or editing the scene collider afterwards does not change
// the copy.
int PhysicsWorld::AddCollider(const Collider& c) {
    const Object* o = c.gameObject();
    return Add(c.WorldShape(), 0, o ? o->layer : 0, c.isTrigger);
}

int PhysicsWorld::CopySceneColliders(int layerMask) {
    int n = 0;
    for (Collider* c : Engine::FindObjectsOfType<Collider>()) {
        // Colliders that belong to a body are skipped, as they would otherwise stay behind as
        // fixed obstacles where the body happened to be.
        if (!c->isActiveAndEnabled() || c->attachedRigidbody()) continue;
        int layer = c->gameObject()->layer;
        // The range test must come before the shift, which is undefined for a negative or too
        // large count. Layer 3 is kept when the mask has bit 8 set. A layer out of range is
        // skipped here, not moved to 0 as in Add.
        if (layer < 0 || layer > 31 || !(layerMask & (1 << layer))) continue;
        AddCollider(*c);
        ++n;
    }
    return n;
}

// Both records leave the core before erase frees them. A second call with the same id returns
// false, since ids are not handed out again.
bool PhysicsWorld::Remove(int id) {
    auto pos = std::find_if(items.begin(), items.end(), [id](auto& it) { return it->id == id; });
    if (pos == items.end()) return false;
    core->RemoveCollider(*(*pos)->shape);
    if ((*pos)->body) core->RemoveBody(*(*pos)->body);
    items.erase(pos);
    return true;
}

int PhysicsWorld::Count() const { return static_cast<int>(items.size()); }

Vector3 PhysicsWorld::Position(int id) const {
    Item* it = Find(id);
    if (!it) return Vector3();
    return FromBt(physics::WorldCore::PoseOf(*it->shape).getOrigin());
}

Quaternion PhysicsWorld::Rotation(int id) const {
    Item* it = Find(id);
    if (!it) return Quaternion::identity();
    return FromBt(physics::WorldCore::PoseOf(*it->shape).getRotation());
}

void PhysicsWorld::SetPosition(int id, const Vector3& p) {
    Item* it = Find(id);
    // Unknown ids and positions with a NaN or infinite part are dropped without a message.
    if (!it || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
    if (it->body) {
        // Starts from the current transform so that the rotation survives and only the origin
        // changes.
        btTransform t = it->body->rb->getWorldTransform();
        t.setOrigin(ToBt(p));
        core->TeleportBody(*it->body, t);
    } else {
        // A static item has no body, so its stored shape is edited and the core places the
        // collider again from it.
        it->shape->shape.center = p;
        core->PlaceCollider(*it->shape);
    }
}

// Static items and unknown ids both read as a default vector.
Vector3 PhysicsWorld::Velocity(int id) const {
    Item* it = Find(id);
    return it && it->body ? FromBt(it->body->rb->getLinearVelocity()) : Vector3();
}

void PhysicsWorld::SetVelocity(int id, const Vector3& v) {
    if (Item* it = Find(id); it && it->body) core->SetVelocity(*it->body, v);
}

void PhysicsWorld::AddForce(int id, const Vector3& f, ForceMode mode) {
    if (Item* it = Find(id); it && it->body) core->AddForce(*it->body, f, mode);
}

namespace {
// Rebuilds the full settings from the body's record, so that a setter can change one value and
// hand the rest back as they stand. The values go in by position and must keep the order
// BodySettings takes them in.
physics::BodySettings SettingsOf(const physics::BodyRec& b) {
    return {b.mass, b.useGravity, b.kinematic, b.drag, b.angularDrag, b.constraints, b.continuous};
}
}  // namespace

// Replaces the whole mask and does not add to it: FreezePositionZ | FreezeRotation is 8 + 112 =
// 120, and passing 8 afterwards frees the rotation again.
void PhysicsWorld::SetConstraints(int id, int constraints) {
    if (Item* it = Find(id); it && it->body) {
        auto s = SettingsOf(*it->body);
        s.constraints = constraints;
        core->ApplySettings(*it->body, s);
    }
}

void PhysicsWorld::SetUseGravity(int id, bool on) {
    if (Item* it = Find(id); it && it->body) {
        auto s = SettingsOf(*it->body);
        s.useGravity = on;
        core->ApplySettings(*it->body, s);
    }
}

void PhysicsWorld::SetDrag(int id, float drag) {
    if (Item* it = Find(id); it && it->body) {
        auto s = SettingsOf(*it->body);
        s.drag = drag;
        core->ApplySettings(*it->body, s);
    }
}

void PhysicsWorld::SetContinuous(int id, bool on) {
    if (Item* it = Find(id); it && it->body) {
        auto s = SettingsOf(*it->body);
        s.continuous = on;
        core->ApplySettings(*it->body, s);
    }
}

void PhysicsWorld::Step(float dt) {
    // Written as a negated comparison so that NaN is refused along with zero and negative steps.
    // Infinity needs the second test. A refused step leaves the step count alone.
    if (!(dt > 0) || !std::isfinite(dt)) {
        Log::Warning("PhysicsWorld: step of " + FormatFloat(dt) + " s ignored");
        return;
    }
    // The public gravity field may be written at any time, and the value it holds here is the one
    // this step uses.
    core->gravity = gravity;
    core->Step(dt);
    ++steps;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, Hit* hit, int layerMask,
                           bool hitTriggers) {
    physics::CoreHit h;
    if (!core->Raycast(origin, direction, maxDistance, layerMask, hitTriggers, &h, nullptr)) return false;
    // The caller's hit may be null, and on a miss it is left untouched.
    if (hit) *hit = Hit{h.rec->id, h.point, h.normal, h.distance};
    return true;
}

std::vector<int> PhysicsWorld::OverlapCapsule(const Vector3& p0, const Vector3& p1, float radius, int layerMask,
                                              bool hitTriggers) {
    physics::WorldShape s;
    s.kind = physics::ShapeKind::Capsule;
    s.center = (p0 + p1) * 0.5f;
    Vector3 axis = p0 - p1;
    // Two points closer than about 1e-6 give no usable direction, so up is used and the capsule is
    // practically a sphere.
    s.rotation = Quaternion::FromToRotation(Vector3::up(), axis.sqrMagnitude() > 1e-12f ? axis : Vector3::up());
    s.radius = std::fabs(radius);
    // Half the distance between the sphere centres, without the caps: centres at y 2 and y 0 give
    // centre y 1 and half segment 1.
    s.halfSegment = axis.magnitude() * 0.5f;
    std::vector<physics::ColliderRec*> recs;
    core->Overlap(s, layerMask, hitTriggers, recs);
    std::vector<int> out;
    for (auto* r : recs) out.push_back(r->id);
    return out;
}

}  // namespace engine
