#pragma once
// The world-space capsule of a capsule collider, the overlap query with it, and hit ordering.
#include <cmath>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

class RaycastHitDistanceComparer {
public:
    int Compare(const engine::RaycastHit& a, const engine::RaycastHit& b) const {
        return a.distance < b.distance ? -1 : (a.distance > b.distance ? 1 : 0);
    }
};

class CapsuleColliderPhysics {
public:
    static void ToWorldSpaceCapsule(const engine::CapsuleCollider& collider, engine::Vector3& point0,
                                    engine::Vector3& point1, float& radius);
    static std::vector<engine::Collider*> OverlapCapsuleCollider(
        const engine::CapsuleCollider& collider, int layerMask,
        engine::QueryTriggerInteraction triggerInteraction = engine::QueryTriggerInteraction::UseGlobal);
    // The same capsule moved by offset (a probe at another place without moving the racer).
    static std::vector<engine::Collider*> OverlapCapsuleColliderAt(
        const engine::CapsuleCollider& collider, const engine::Vector3& offset, int layerMask,
        engine::QueryTriggerInteraction triggerInteraction = engine::QueryTriggerInteraction::UseGlobal);
    static engine::Vector3 AbsVector(const engine::Vector3& v) {
        return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
    }
    // Sorts the first count hits by distance; a negative count sorts all, a count past the end is clamped.
    static void SortHitsByDistance(std::vector<engine::RaycastHit>& hits, int count);
    static const RaycastHitDistanceComparer& Comparer();
};
