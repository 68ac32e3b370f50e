/*
 * Implements the static physics interface on top of the scene world's core. A query checks its
 * input, fetches the world through Ready, which syncs it first, lets the core search, and converts
 * the core's records into colliders or RaycastHit values. Bad input or a missing world gives an
 * empty result, not an error. The Check functions reuse the Overlap ones, and those share one
 * helper that takes a WorldShape. Settings are static and so outlast any world, whereas the layer
 * matrix lives in the world's core.
 */
#include "engine/physics/Physics.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/detail/SceneWorld.h"

namespace engine {

namespace {

// An explicit choice by the caller wins; the global switch is read at query time and only for
// UseGlobal, so changing it affects the very next query.
bool HitsTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Bad query input is reported once per kind; probes run every frame and must not flood the log.
bool CheckInput(const char* query, const Vector3& a, const Vector3& b, float c) {
    // The vectors must be finite, but c is only tested for NaN, because the default maxDistance is
    // infinity.
    if (Finite(a) && Finite(b) && !std::isnan(c)) return true;
    static std::string warned;
    if (warned.find(query) == std::string::npos) {
        warned += query;
        Log::Warning(std::string("Physics.") + query + ": a position, direction or size is not a number; nothing hit");
    }
    return false;
}

// Queries go through here so that they see transforms written since the last step. It may return
// null, and a query never calls Get() to obtain a world.
physics::SceneWorld* Ready() {
    physics::SceneWorld* w = physics::SceneWorld::Existing();
    if (w) w->Sync(false);
    return w;
}

RaycastHit ToHit(const physics::CoreHit& h) {
    RaycastHit r;
    // The hit carries a plain pointer to the collider, which does not keep it alive.
    r.collider = h.rec->comp;
    r.point = h.point;
    r.normal = h.normal;
    r.distance = h.distance;
    return r;
}

std::vector<Collider*> Overlap(const physics::WorldShape& s, int layerMask, QueryTriggerInteraction q) {
    std::vector<Collider*> out;
    physics::SceneWorld* w = Ready();
    if (!w) return out;
    std::vector<physics::ColliderRec*> recs;
    w->Core().Overlap(s, layerMask, HitsTriggers(q), recs);
    out.reserve(recs.size());
    for (auto* r : recs) out.push_back(r->comp);
    return out;
}

// Builds a capsule directly in world space, with no transform or scale. For p0 = (0, 2, 0) and p1
// = (0, 0, 0) the centre is (0, 1, 0) and the half segment 1, so Point0() lands back on p0.
physics::WorldShape CapsuleShape(const Vector3& p0, const Vector3& p1, float radius) {
    physics::WorldShape s;
    s.kind = physics::ShapeKind::Capsule;
    s.center = (p0 + p1) * 0.5f;
    Vector3 axis = p0 - p1;
    // Coinciding end points give no direction to rotate towards; up stands in, and the shape is
    // then in effect a sphere.
    s.rotation = Quaternion::FromToRotation(Vector3::up(), axis.sqrMagnitude() > 1e-12f ? axis : Vector3::up());
    s.axis = 1;
    s.radius = std::fabs(radius);
    s.halfSegment = axis.magnitude() * 0.5f;
    return s;
}

physics::WorldShape BoxShape(const Vector3& c, const Vector3& he, const Quaternion& q) {
    physics::WorldShape s;
    s.kind = physics::ShapeKind::Box;
    s.center = c;
    s.rotation = q.normalized();
    // Containment compares absolute coordinates with the half extents, so a negative one would
    // match nothing; the sign is dropped.
    s.halfExtents = {std::fabs(he.x), std::fabs(he.y), std::fabs(he.z)};
    return s;
}

}  // namespace

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    // The matrix covers 32 layers, matching the bits of the int layer masks. A bad pair is logged
    // and changes nothing.
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("Physics.IgnoreLayerCollision: layers must be 0..31 (got " + std::to_string(a) + ", " +
                   std::to_string(b) + ")");
        return;
    }
    // Uses Get() because the setting needs a world to be stored in. The core stores whether layers
    // collide, hence the negation here and in GetIgnoreLayerCollision.
    physics::SceneWorld::Get().Core().SetLayersCollide(a, b, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    physics::SceneWorld* w = physics::SceneWorld::Existing();
    // With no world or a layer out of range the answer is false, meaning not ignored, and nothing
    // is logged.
    if (!w || a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !w->Core().LayersCollide(a, b);
}

void Physics::Simulate(float dt) { physics::SceneWorld::Get().Step(dt); }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    if (!CheckInput("Raycast", origin, direction, maxDistance)) return false;
    physics::SceneWorld* w = Ready();
    if (!w) return false;
    physics::CoreHit h;
    if (!w->Core().Raycast(origin, direction, maxDistance, layerMask, HitsTriggers(triggers), &h, nullptr)) return false;
    // The caller may pass null to learn only whether something was hit. On a miss *hit is left
    // untouched, so read it only after true.
    if (hit) *hit = ToHit(h);
    return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    if (!CheckInput("RaycastAll", origin, direction, maxDistance)) return out;
    physics::SceneWorld* w = Ready();
    if (!w) return out;
    std::vector<physics::CoreHit> hits;
    // The last two arguments choose the output: Raycast passes a single hit, this call a list.
    w->Core().Raycast(origin, direction, maxDistance, layerMask, HitsTriggers(triggers), nullptr, &hits);
    out.reserve(hits.size());
    for (auto& h : hits) out.push_back(ToHit(h));
    return out;
}

bool Physics::BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction, RaycastHit* hit,
                      const Quaternion& orientation, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    // The check takes two vectors, so the half extents need a second call; they are passed twice,
    // with 0 for the unused number.
    if (!CheckInput("BoxCast", center, direction, maxDistance) || !CheckInput("BoxCast", halfExtents, halfExtents, 0))
        return false;
    physics::SceneWorld* w = Ready();
    if (!w) return false;
    physics::CoreHit h;
    if (!w->Core().BoxCast(center, halfExtents, orientation, direction, maxDistance, layerMask, HitsTriggers(triggers), &h))
        return false;
    if (hit) *hit = ToHit(h);
    return true;
}

std::vector<Collider*> Physics::OverlapCapsule(const Vector3& p0, const Vector3& p1, float radius, int layerMask,
                                               QueryTriggerInteraction triggers) {
    if (!CheckInput("OverlapCapsule", p0, p1, radius)) return {};
    return Overlap(CapsuleShape(p0, p1, radius), layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    if (!CheckInput("OverlapSphere", position, position, radius)) return {};
    physics::WorldShape s;
    s.kind = physics::ShapeKind::Sphere;
    s.center = position;
    // A negative radius counts as its absolute value, as in CapsuleShape. The rotation stays at
    // its default because it has no effect on a sphere.
    s.radius = std::fabs(radius);
    return Overlap(s, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
    if (!CheckInput("OverlapBox", center, halfExtents, 0)) return {};
    return Overlap(BoxShape(center, halfExtents, orientation), layerMask, triggers);
}

bool Physics::CheckCapsule(const Vector3& p0, const Vector3& p1, float radius, int layerMask,
                           QueryTriggerInteraction triggers) {
    // Builds the full overlap list just to see whether it is empty, so it costs as much as
    // OverlapCapsule, and bad input is reported under that name. The other two Check functions
    // work the same way.
    return !OverlapCapsule(p0, p1, radius, layerMask, triggers).empty();
}

bool Physics::CheckSphere(const Vector3& position, float radius, int layerMask, QueryTriggerInteraction triggers) {
    return !OverlapSphere(position, radius, layerMask, triggers).empty();
}

bool Physics::CheckBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation, int layerMask,
                       QueryTriggerInteraction triggers) {
    return !OverlapBox(center, halfExtents, orientation, layerMask, triggers).empty();
}

int Physics::StepCount() {
    physics::SceneWorld* w = physics::SceneWorld::Existing();
    // Reads 0 when no world exists, and asking does not create one.
    return w ? w->StepCount() : 0;
}

// The values repeat the initialisers in the class declaration, so a changed default has to be
// changed in both places.
void Physics::ResetSettings() {
    gravity = Vector3(0, -9.81f, 0);
    queriesHitTriggers = true;
    autoSimulation = true;
    if (auto* w = physics::SceneWorld::Existing()) w->Core().ResetLayers();
}

}  // namespace engine
