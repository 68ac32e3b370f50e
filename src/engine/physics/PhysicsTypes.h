#pragma once
// Small enums and flags shared by the physics components and queries.

namespace engine {

// How AddForce and AddTorque values act at the next fixed step.
enum class ForceMode {
    Force,           // continuous force for one step: dv = F / mass * dt
    Acceleration,    // continuous acceleration for one step, mass ignored: dv = a * dt
    Impulse,         // instant: dv = J / mass
    VelocityChange,  // instant, mass ignored: dv = v
};

enum class CollisionDetectionMode { Discrete, Continuous };

// Whether a query reports trigger colliders: as Physics::queriesHitTriggers says, never, or always.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

namespace RigidbodyConstraints {
constexpr int None = 0;
constexpr int FreezePositionX = 2;
constexpr int FreezePositionY = 4;
constexpr int FreezePositionZ = 8;
constexpr int FreezeRotationX = 16;
constexpr int FreezeRotationY = 32;
constexpr int FreezeRotationZ = 64;
constexpr int FreezePosition = 14;
constexpr int FreezeRotation = 112;
constexpr int FreezeAll = 126;
}  // namespace RigidbodyConstraints

}  // namespace engine
