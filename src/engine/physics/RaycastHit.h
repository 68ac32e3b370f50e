#pragma once
// What a ray or box cast hit: point, normal, distance and collider.
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

namespace engine {

class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    Object* gameObject() const { return collider ? collider->gameObject() : nullptr; }
    Transform* transform() const { return collider ? &collider->transform() : nullptr; }
    Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
};

}  // namespace engine
