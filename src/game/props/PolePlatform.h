#pragma once
// A vertical pole: a racer that touches it is snapped onto its line and slides down under the
// pole's own down force until it stands on the ground.
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/BoxCollider.h"
#include "game/props/PlatformBase.h"

enum class PoleType { Fire = 0, Dance = 1 };

class PolePlatform : public PlatformBase {
public:
    PoleType poleType = PoleType::Fire;
    float downGravity = 0;
    engine::Vector3 exitForce{};
    // Read only by the jump-path preview.
    float jumpRange = 0.5f;
    std::vector<engine::Vector3> path;

    template <class V>
    void Fields(V& v) {
        BaseFields(v);
        v("poleType", poleType);
        v("downGravity", downGravity);
        v("exitForce", exitForce);
        v("jumpRange", jumpRange);
    }

    engine::Vector3 GetExitForce() const { return exitForce; }
    float GetPoleSpeedMultiplier() const { return downGravity; }
    // The pole's own box, looked up at first use and then kept.
    engine::BoxCollider* Coll();
    void SetColl(engine::BoxCollider* c) { coll = c; }
    void ResetPath() { path.clear(); }

private:
    engine::Handle<engine::BoxCollider> coll;
};
