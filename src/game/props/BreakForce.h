#pragma once
// A volume that kicks the racer with an instant change of velocity.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class BreakForce : public engine::Component {
public:
    float breakPower = 0;
    engine::Vector3 breakDirection{};

    template <class V>
    void Fields(V& v) {
        v("breakPower", breakPower);
        v("breakDirection", breakDirection);
    }
    engine::Vector3 GetBreakDirection() const { return breakDirection * breakPower; }
};
