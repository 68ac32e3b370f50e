#pragma once
// A capsule-shaped collider (racers' bodies).
#include "engine/physics/Collider.h"

namespace engine {

// A capsule along one local axis: radius scales by the larger of the two other axes' scales, the
// total height by the axis scale; a height below twice the radius makes it a sphere.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // total, end to end
    int direction = 1;    // 0 x, 1 y, 2 z
    template <class V>
    void Fields(V& v) {
        BaseFields(v);
        v("radius", radius);
        v("height", height);
        v("direction", direction);
    }
    physics::ShapeParams Params() const override;

private:
    mutable bool warnedDirection = false;
};

}  // namespace engine
