/*
 * Converts a capsule collider into two world-space end points and a radius, which the overlap
 * queries pass to the physics engine. Both queries share ToWorldSpaceCapsule, the plain one being
 * the offset one with a zero offset. Hit sorting stands apart and works on a caller's list in
 * place.
 */
#include "game/racers/CapsuleColliderPhysics.h"

#include <algorithm>

#include "engine/core/Object.h"

using engine::Vector3;

const RaycastHitDistanceComparer& CapsuleColliderPhysics::Comparer() {
    static const RaycastHitDistanceComparer shared;
    return shared;
}

void CapsuleColliderPhysics::ToWorldSpaceCapsule(const engine::CapsuleCollider& collider, Vector3& point0,
                                                 Vector3& point1, float& radius) {
    radius = 0;
    const engine::Transform& t = collider.transform();
    Vector3 center = t.TransformPoint(collider.center);
    // A mirrored object has a negative scale, which would otherwise give a negative radius or
    // height.
    Vector3 scale = AbsVector(t.lossyScale());
    float height = 0;
    Vector3 axis{};
    switch (collider.direction) {
        case 0:
            // The radius grows with the larger of the two scales across the axis, the height with
            // the scale along it. Scale (2, 1, 3), radius 0.5 and height 2 along x give radius 1.5
            // and height 4.
            radius = std::max(scale.y, scale.z) * collider.radius;
            height = scale.x * collider.height;
            axis = t.TransformDirection(Vector3::right());
            break;
        case 1:
            radius = std::max(scale.x, scale.z) * collider.radius;
            height = scale.y * collider.height;
            axis = t.TransformDirection(Vector3::up());
            break;
        case 2:
            radius = std::max(scale.x, scale.y) * collider.radius;
            height = scale.z * collider.height;
            axis = t.TransformDirection(Vector3::forward());
            break;
        default:
            break;
    }
    // A capsule shorter than its two caps is a sphere: a zero axis puts both points at the centre.
    if (height < radius * 2.0f) axis = Vector3::zero();
    // The points are the centres of the caps, not the tips: height 2 and radius 0.5 put them 0.5
    // either side of the centre.
    point0 = center + axis * (height * 0.5f - radius);
    point1 = center - axis * (height * 0.5f - radius);
}

std::vector<engine::Collider*> CapsuleColliderPhysics::OverlapCapsuleCollider(
    const engine::CapsuleCollider& collider, int layerMask, engine::QueryTriggerInteraction triggerInteraction) {
    return OverlapCapsuleColliderAt(collider, Vector3::zero(), layerMask, triggerInteraction);
}

std::vector<engine::Collider*> CapsuleColliderPhysics::OverlapCapsuleColliderAt(
    const engine::CapsuleCollider& collider, const Vector3& offset, int layerMask,
    engine::QueryTriggerInteraction triggerInteraction) {
    Vector3 p0, p1;
    float r = 0;
    ToWorldSpaceCapsule(collider, p0, p1, r);
    return engine::Physics::OverlapCapsule(p0 + offset, p1 + offset, r, layerMask, triggerInteraction);
}

void CapsuleColliderPhysics::SortHitsByDistance(std::vector<engine::RaycastHit>& hits, int count) {
    int n = static_cast<int>(hits.size());
    if (count < 0 || count > n) count = n;
    if (count == 0) return;
    const RaycastHitDistanceComparer& cmp = Comparer();
    // A stable sort keeps hits at equal distance in the order they came in.
    std::stable_sort(hits.begin(), hits.begin() + count,
                     [&cmp](const engine::RaycastHit& a, const engine::RaycastHit& b) { return cmp.Compare(a, b) < 0; });
}
