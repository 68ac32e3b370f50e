#pragma once
// Colliders: the shapes objects touch and trigger with; base of the box, capsule and sphere.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/ColliderShape.h"

namespace engine {

class Rigidbody;
namespace physics {
class SceneWorld;
struct ColliderRec;
}  // namespace physics

// Base of the box, sphere and capsule colliders. A collider without a Rigidbody on its object or an
// ancestor is static (code may still move it); one with a body moves with the body. Enabled colliders
// on active objects are in the world. The shape follows the transform's world scale.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;
    Vector3 center;        // local offset of the shape
    float friction = 0;    // contact friction; combined with the other side's by average

    // The Rigidbody on this object or the nearest ancestor, or nullptr.
    Rigidbody* attachedRigidbody() const;
    // World-space axis-aligned bounds of the shape.
    Bounds bounds() const;
    // The point of the shape nearest to p (p itself when inside).
    Vector3 ClosestPoint(const Vector3& p) const;

    // The authored shape (used by the physics world and the helpers).
    virtual physics::ShapeParams Params() const = 0;
    physics::WorldShape WorldShape() const;
    // Creation order: contacts and overlap results are reported in this order.
    uint64_t CreationOrder() const { return serial; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    template <class V>
    void BaseFields(V& v) {
        v("isTrigger", isTrigger);
        v("center", center);
        v("friction", friction);
    }

private:
    friend class physics::SceneWorld;
    uint64_t serial;
    physics::ColliderRec* rec = nullptr;
};

}  // namespace engine
