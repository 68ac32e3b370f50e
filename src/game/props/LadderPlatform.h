#pragma once
// Least form: a ladder the racer climbs straight up; its rail geometry comes later.
#include "game/props/PlatformBase.h"

class LadderPlatform : public PlatformBase {
public:
    float ladderMultiplier = 1;

    template <class V>
    void Fields(V& v) {
        BaseFields(v);
        v("ladderMultiplier", ladderMultiplier);
    }
};
