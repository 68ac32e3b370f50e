#pragma once
// A collider's shape as the physics layer sees it: the authored parameters, and the same shape placed
// in world space with the transform's scale baked in. The geometry here (ray hits, closest points,
// bounds) is exact, so queries do not depend on Bullet's collision margins.
#include "engine/core/Math.h"
#include "engine/physics/Bounds.h"

namespace engine {
class Transform;
}

namespace engine::physics {

enum class ShapeKind { Box, Sphere, Capsule };

// The authored values of a collider (local units).
struct ShapeParams {
    ShapeKind kind = ShapeKind::Box;
    Vector3 center;
    Vector3 size{1, 1, 1};  // box
    float radius = 0.5f;    // sphere, capsule
    float height = 2.0f;    // capsule, total
    int direction = 1;      // capsule axis: 0 x, 1 y, 2 z
    bool operator==(const ShapeParams& o) const {
        return kind == o.kind && center.x == o.center.x && center.y == o.center.y && center.z == o.center.z &&
               size.x == o.size.x && size.y == o.size.y && size.z == o.size.z && radius == o.radius &&
               height == o.height && direction == o.direction;
    }
};

// A shape in world space.
struct WorldShape {
    ShapeKind kind = ShapeKind::Box;
    Vector3 center;
    Quaternion rotation;
    Vector3 halfExtents;     // box
    float radius = 0;        // sphere, capsule
    float halfSegment = 0;   // capsule: half the distance between the two sphere centres
    int axis = 1;            // capsule: local axis of the segment

    Vector3 AxisDirection() const;
    // The capsule's sphere centres (both the centre for other shapes).
    Vector3 Point0() const { return center + AxisDirection() * halfSegment; }
    Vector3 Point1() const { return center - AxisDirection() * halfSegment; }

    bool Contains(const Vector3& p) const;
    Vector3 ClosestPoint(const Vector3& p) const;
    Bounds WorldBounds() const;
    // Entry distance of a ray (unit direction) from outside; false when it misses, starts inside or
    // the entry lies beyond maxDistance.
    bool Raycast(const Vector3& origin, const Vector3& unitDir, float maxDistance, float& distance,
                 Vector3& normal) const;
    bool NearlyEquals(const WorldShape& o, float eps = 1e-5f) const;
};

// Places authored parameters under a transform (scale by absolute lossy scale, as colliders do).
WorldShape MakeWorldShape(const ShapeParams& p, const Transform& t);
// The same for a placement given directly (standalone worlds).
WorldShape MakeWorldShape(const ShapeParams& p, const Vector3& position, const Quaternion& rotation,
                          const Vector3& scale);

}  // namespace engine::physics
