#pragma once
// A volume (with a pad to land on) that gives the racer an area force: other run and jump factors,
// no air jump, until it lands elsewhere.
#include "engine/core/Component.h"

class Controller;

class ForceArea : public engine::Component {
public:
    bool disableWallDirection = false;
    float speedMultiplier = 0;
    float jumpMultiplier = 0;

    template <class V>
    void Fields(V& v) {
        v("disableWallDirection", disableWallDirection);
        v("speedMultiplier", speedMultiplier);
        v("jumpMultiplier", jumpMultiplier);
    }
    void ApplyAreaForce(Controller* racer);

private:
    bool warned = false;
};
