#pragma once
// Shared settings of every traversal prop: how a racer leaves it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class PlatformBase : public engine::Component {
public:
    // Leaving by a jump switches the racer's drive off until it settles.
    bool disabledXVelocity = false;
    engine::Vector3 exitDirection{};

    engine::Vector3 GetExitDirection() const { return exitDirection; }

protected:
    template <class V>
    void BaseFields(V& v) {
        v("disabledXVelocity", disabledXVelocity);
        v("exitDirection", exitDirection);
    }
};
