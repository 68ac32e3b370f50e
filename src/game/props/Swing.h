#pragma once
// Least form: the swing bar's exit settings; the pendulum and the ride's timing come later.
#include "engine/core/Math.h"
#include "game/props/PlatformBase.h"

class Swing : public PlatformBase {
public:
    engine::Vector3 exitForce{6, 12, 0};
    float exitGravity = 40;
    int grabs = 0;

    template <class V>
    void Fields(V& v) {
        BaseFields(v);
        v("exitForce", exitForce);
        v("exitGravity", exitGravity);
    }
    // The pendulum's side of a grab.
    void StartSwing() { ++grabs; }
};
