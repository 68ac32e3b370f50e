#pragma once
// What a collision callback receives: the other collider, the contact points and speed.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Collider;
class Rigidbody;

// What OnCollisionEnter/Exit tell a receiver about the other side of a solid contact.
struct Collision {
    Collider* collider = nullptr;     // the other collider
    Rigidbody* rigidbody = nullptr;   // its body, if any
    Object* gameObject = nullptr;     // its object
    Vector3 point;                    // a contact point in world space (zero on exit)
    Vector3 normal;                   // from the other side towards the receiver (zero on exit)
    Vector3 relativeVelocity;         // the other side's velocity minus the receiver's, before the step
    Transform* transform() const { return gameObject ? &gameObject->transform() : nullptr; }
};

}  // namespace engine
