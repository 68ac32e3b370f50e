/*
 * Registers the sphere collider and builds its shape parameters afresh from the current fields on
 * each call.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {

REGISTER_COMPONENT(SphereCollider);

physics::ShapeParams SphereCollider::Params() const {
    physics::ShapeParams p;
    p.kind = physics::ShapeKind::Sphere;
    p.center = center;
    p.radius = radius;
    return p;
}

}  // namespace engine
