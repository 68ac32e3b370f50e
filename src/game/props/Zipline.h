#pragma once
// Least form: a zipline's factor; the rail, the catch and the release come later.
#include "game/props/PlatformBase.h"

class Zipline : public PlatformBase {
public:
    float speedMultiplier = 1;

    template <class V>
    void Fields(V& v) {
        BaseFields(v);
        v("speedMultiplier", speedMultiplier);
    }
};
