/*
 * Extends Collider with a radius, visited after the base fields, and describes its shape by
 * overriding Params.
 */
#pragma once
// A sphere-shaped collider.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    template <class V>
    void Fields(V& v) {
        BaseFields(v);
        v("radius", radius);
    }
    physics::ShapeParams Params() const override;
};

}  // namespace engine
