#pragma once
// Physics queries and settings: ray, box and capsule casts, layers and their collision matrix.
#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

// The scene's physics: settings, the layer collision matrix and the queries. Every query first
// brings the world up to date with transforms written since the last step and with colliders
// enabled or disabled since; edits of a collider's fields (size, centre, trigger flag, layer) reach
// the world at the next step. A query ignores colliders it starts inside. Results that are lists
// come in collider creation order, or by distance for RaycastAll.
class Physics {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr int AllLayers = ~0;

    static inline Vector3 gravity{0, -9.81f, 0};
    static inline bool queriesHitTriggers = true;
    // Off: fixed steps no longer advance the scene; Simulate does.
    static inline bool autoSimulation = true;

    // Layers a and b (0..31) stop colliding and triggering with each other (or start again).
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

    // One manual step of dt seconds, with contacts delivered as in a fixed step.
    static void Simulate(float dt);

    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit,
                        float maxDistance = Infinity, int layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                              float maxDistance = Infinity, int layerMask = AllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Sweeps a box; half extents may be zero on some axes (a flat box or a line).
    static bool BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction, RaycastHit* hit,
                        const Quaternion& orientation = Quaternion::identity(), float maxDistance = Infinity,
                        int layerMask = AllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // p0 and p1 are the centres of the capsule's end spheres.
    static std::vector<Collider*> OverlapCapsule(const Vector3& p0, const Vector3& p1, float radius,
                                                 int layerMask = AllLayers,
                                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, int layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& orientation = Quaternion::identity(),
                                             int layerMask = AllLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckCapsule(const Vector3& p0, const Vector3& p1, float radius, int layerMask = AllLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(const Vector3& position, float radius, int layerMask = AllLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckBox(const Vector3& center, const Vector3& halfExtents,
                         const Quaternion& orientation = Quaternion::identity(), int layerMask = AllLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Steps the scene world has taken since the engine was reset (tests, diagnostics).
    static int StepCount();
    // Restores the default settings and the full layer matrix (the engine does this on reset).
    static void ResetSettings();
};

}  // namespace engine
