#pragma once
// Least form: one rope segment; every segment of a chain names the chain's first segment as its
// parent rope, which is the prop the racer remembers.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/props/PlatformBase.h"

class Controller;

class Rope : public PlatformBase {
public:
    engine::Vector3 exitForce{4, 12, 0};
    engine::Handle<Rope> parentRope;

    template <class V>
    void Fields(V& v) {
        BaseFields(v);
        v("exitForce", exitForce);
        v("parentRope", parentRope);
    }
    Rope* ParentRope() { return parentRope ? parentRope.Get() : this; }
    Rope* GetClosestRope(Controller*) { return this; }
};
