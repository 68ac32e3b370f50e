#pragma once
// Least form: the pole's exit settings; the slide down the pole comes later.
#include "engine/core/Math.h"
#include "game/props/PlatformBase.h"

class PolePlatform : public PlatformBase {
public:
    engine::Vector3 exitForce{0, 12, 0};

    template <class V>
    void Fields(V& v) {
        BaseFields(v);
        v("exitForce", exitForce);
    }
};
