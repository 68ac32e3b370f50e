/*
 * Adds the box collider to the component registry and packs its centre and size, still unscaled,
 * into ShapeParams for the physics layer.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {

REGISTER_COMPONENT(BoxCollider);

physics::ShapeParams BoxCollider::Params() const {
    physics::ShapeParams p;
    p.kind = physics::ShapeKind::Box;
    p.center = center;
    p.size = size;
    return p;
}

}  // namespace engine
