#pragma once
// A volume that sets the racer's run direction.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class DirectionCheck : public engine::Component {
public:
    engine::Vector3 MoveDirection{};

    template <class V>
    void Fields(V& v) { v("MoveDirection", MoveDirection); }
};
