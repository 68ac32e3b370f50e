/*
 * Registers the capsule collider and turns its fields into ShapeParams, replacing an invalid axis
 * with y in the returned copy.
 */
#include "engine/physics/CapsuleCollider.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace engine {

REGISTER_COMPONENT(CapsuleCollider);

physics::ShapeParams CapsuleCollider::Params() const {
    physics::ShapeParams p;
    p.kind = physics::ShapeKind::Capsule;
    p.center = center;
    p.radius = radius;
    p.height = height;
    p.direction = direction;
    if (direction < 0 || direction > 2) {
        // The flag is mutable because Params() is const; it limits the warning to one per
        // collider. The direction field keeps its bad value, so direction 5 goes out as 1 on each
        // call.
        if (!warnedDirection) {
            warnedDirection = true;
            Log::Warning("CapsuleCollider on '" + (gameObject() ? gameObject()->name : std::string("?")) +
                         "': direction " + std::to_string(direction) + " is not 0, 1 or 2; using 1 (y)");
        }
        p.direction = 1;
    }
    return p;
}

}  // namespace engine
