#pragma once
// Rigid bodies: mass, gravity, velocities, constraints and forces applied at the next fixed step.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

namespace physics {
class SceneWorld;
struct BodyRec;
}  // namespace physics

// A rigid body over the colliders on its object and its descendants (down to the next body).
// Velocity reads and writes are immediate; forces wait in a buffer for the next fixed step and act
// once, before integration. Fields written directly take effect at the next step or query; the
// setters take effect at once.
class Rigidbody : public Component {
public:
    float mass = 1;
    bool useGravity = true;
    bool isKinematic = false;
    float drag = 0;            // exponential decay rate of the linear velocity, 1/s
    float angularDrag = 0.05f;
    int constraints = RigidbodyConstraints::None;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;

    template <class V>
    void Fields(V& v) {
        v("mass", mass);
        v("useGravity", useGravity);
        v("isKinematic", isKinematic);
        v("drag", drag);
        v("angularDrag", angularDrag);
        v("constraints", constraints);
        v("collisionDetectionMode", collisionDetectionMode);
    }

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vector3& w);
    float speed() const { return velocity().magnitude(); }

    void AddForce(const Vector3& f, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& t, ForceMode mode = ForceMode::Force);

    // Kinematic bodies travel to the target during the next step (pushing what is in the way);
    // other bodies are placed there at once.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);
    // The body's placement as the simulation holds it.
    Vector3 position() const;
    Quaternion rotation() const;
    // Teleports body and transform; the velocity is kept.
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);

    void SetKinematic(bool on);
    void SetUseGravity(bool on);
    void SetMass(float m);
    void SetDrag(float d);
    void SetAngularDrag(float d);
    void SetConstraints(int c);
    void SetCollisionDetectionMode(CollisionDetectionMode m);

    // Bodies never sleep, so the simulation does not depend on rest timers.
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;
    ~Rigidbody() override;

private:
    friend class physics::SceneWorld;
    void Apply();
    physics::BodyRec* rec = nullptr;
    Vector3 storedVelocity;         // kept while the body is not in the world
    Vector3 storedAngularVelocity;
};

}  // namespace engine
