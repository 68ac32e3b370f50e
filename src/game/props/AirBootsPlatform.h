#pragma once
// Least form: the air boots pad; the hover comes later. exitDirection is also the jump-off impulse.
#include "game/props/PlatformBase.h"

class AirBootsPlatform : public PlatformBase {
public:
    template <class V>
    void Fields(V& v) { BaseFields(v); }
};
