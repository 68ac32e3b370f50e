/*
 * Connects the component's plain fields to a body record in the scene's physics world. The record
 * pointer is null while the body is out of the world; reads then come from the stored velocities
 * or the transform, and forces are dropped. With a record, velocities come from the Bullet body.
 * Setters write the field and call Apply, and calls that act on the body run Apply first, so that
 * fields written directly count for them.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/detail/SceneWorld.h"

namespace engine {

REGISTER_COMPONENT(Rigidbody);

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// Returns true when the value must be dropped. Infinity is refused as well as NaN, and the message
// names the object.
bool Refuse(const Rigidbody* rb, const Vector3& v, const char* what) {
    if (Finite(v)) return false;
    Log::Error(std::string("Rigidbody on '") + rb->gameObject()->name + "': " + what + " is not a number; ignored");
    return true;
}
}  // namespace

void Rigidbody::OnEnable() { physics::SceneWorld::Get().AddBody(this); }

// There may be no world any more at shutdown, hence the null check here and in the other calls.
void Rigidbody::OnDisable() {
    if (auto* w = physics::SceneWorld::Existing()) w->RemoveBody(this);
}

// Covers a body destroyed while it still has a record, which would otherwise leave the world
// holding a dead component.
Rigidbody::~Rigidbody() {
    if (rec)
        if (auto* w = physics::SceneWorld::Existing()) w->RemoveBody(this);
}

void Rigidbody::Apply() {
    if (rec)
        if (auto* w = physics::SceneWorld::Existing()) w->ApplyBody(this);
}

Vector3 Rigidbody::velocity() const {
    return rec ? physics::FromBt(rec->rb->getLinearVelocity()) : storedVelocity;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (Refuse(this, v, "velocity")) return;
    if (!rec) {
        storedVelocity = v;
        return;
    }
    Apply();  // a freeze set just before applies to this write
    rec->core->SetVelocity(*rec, v);
}

Vector3 Rigidbody::angularVelocity() const {
    return rec ? physics::FromBt(rec->rb->getAngularVelocity()) : storedAngularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (Refuse(this, w, "angular velocity")) return;
    if (!rec) {
        storedAngularVelocity = w;
        return;
    }
    // Pushes pending field writes first, as SetVelocity does.
    Apply();
    rec->core->SetAngularVelocity(*rec, w);
}

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    // The record is tested first, so a force on a body outside the world is dropped silently and
    // is not kept for later.
    if (!rec || Refuse(this, f, "force")) return;
    Apply();
    rec->core->AddForce(*rec, f, mode);
}

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    if (!rec || Refuse(this, t, "torque")) return;
    Apply();
    rec->core->AddTorque(*rec, t, mode);
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (Refuse(this, p, "position")) return;
    // Must precede the test below: isKinematic may have been written directly, and the branch
    // reads the record's copy of it.
    Apply();
    if (rec && rec->kinematic) {
        // Only notes the target; another call before the step replaces it.
        rec->hasMove = true;
        rec->movePos = physics::ToBt(p);
        return;
    }
    SetPosition(p);
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    Apply();
    if (rec && rec->kinematic) {
        rec->hasTurn = true;
        // Bullet expects unit quaternions for rotations.
        rec->moveRot = physics::ToBt(q.normalized());
        return;
    }
    SetRotation(q);
}

Vector3 Rigidbody::position() const {
    // A transform written since the last sync is where the body is about to be.
    if (!rec || transform().WorldVersion() != rec->version) return transform().position();
    return physics::FromBt(rec->rb->getWorldTransform().getOrigin());
}

Quaternion Rigidbody::rotation() const {
    if (!rec || transform().WorldVersion() != rec->version) return transform().rotation();
    return physics::FromBt(rec->rb->getWorldTransform().getRotation());
}

// A teleport takes a whole pose, so the present rotation is passed along. It comes from
// rotation(), which prefers a transform written since the last sync, so a turn made there just
// before is kept.
void Rigidbody::SetPosition(const Vector3& p) {
    if (auto* w = physics::SceneWorld::Existing(); w && rec)
        w->TeleportBody(this, p, rotation());
    else if (!Refuse(this, p, "position"))
        transform().SetPosition(p);
}

void Rigidbody::SetRotation(const Quaternion& q) {
    if (auto* w = physics::SceneWorld::Existing(); w && rec)
        w->TeleportBody(this, position(), q.normalized());
    else
        transform().SetRotation(q.normalized());
}

// Like the setters below, stores the value and pushes it at once. Without a record only the field
// changes.
void Rigidbody::SetKinematic(bool on) {
    isKinematic = on;
    Apply();
}

void Rigidbody::SetUseGravity(bool on) {
    useGravity = on;
    Apply();
}

void Rigidbody::SetMass(float m) {
    mass = m;
    Apply();
}

void Rigidbody::SetDrag(float d) {
    drag = d;
    Apply();
}

void Rigidbody::SetAngularDrag(float d) {
    angularDrag = d;
    Apply();
}

// The mask is replaced as a whole: freezing x movement and z rotation takes 2 + 64 = 66 in one
// call.
void Rigidbody::SetConstraints(int c) {
    constraints = c;
    Apply();
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode m) {
    collisionDetectionMode = m;
    Apply();
}

void Rigidbody::WakeUp() {
    // Passing true makes Bullet activate kinematic bodies too, which it would otherwise skip.
    if (rec) rec->rb->activate(true);
}

bool Rigidbody::IsSleeping() const { return false; }

}  // namespace engine
