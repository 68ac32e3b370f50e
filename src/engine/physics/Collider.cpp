/*
 * Ties a collider's lifetime to the scene world: enabling adds it, disabling removes it, and the
 * destructor removes one that still has a record. Shape queries rebuild the world shape on each
 * call, so they follow the current fields and transform.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/SceneWorld.h"

namespace engine {

namespace {
uint64_t nextSerial = 1;
}

Collider::Collider() : serial(nextSerial++) {}

Collider::~Collider() {
    // The derived part is already destroyed here, so removal must not reach the pure virtual
    // Params().
    if (rec)
        if (auto* w = physics::SceneWorld::Existing()) w->RemoveCollider(this);
}

void Collider::OnEnable() { physics::SceneWorld::Get().AddCollider(this); }

void Collider::OnDisable() {
    if (auto* w = physics::SceneWorld::Existing()) w->RemoveCollider(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject() ? gameObject()->GetComponentInParent<Rigidbody>() : nullptr;
}

physics::WorldShape Collider::WorldShape() const { return physics::MakeWorldShape(Params(), transform()); }

Bounds Collider::bounds() const { return WorldShape().WorldBounds(); }

Vector3 Collider::ClosestPoint(const Vector3& p) const { return WorldShape().ClosestPoint(p); }

}  // namespace engine
