/*
 * Declares a collider that adds one size vector to Collider and passes it, after the shared
 * fields, to any visitor.
 */
#pragma once
// A box-shaped collider.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vector3 size{1, 1, 1};
    template <class V>
    void Fields(V& v) {
        BaseFields(v);
        v("size", size);
    }
    physics::ShapeParams Params() const override;
};

}  // namespace engine
