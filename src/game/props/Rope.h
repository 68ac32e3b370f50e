#pragma once
// One segment of a hanging rope chain, and the settings template the chain copies. Every segment
// names the template as its parent rope: the template stands for the whole rope as the racer's
// last platform, so no segment of a rope just left can take the racer back.
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/Rigidbody.h"
#include "game/props/PlatformBase.h"
#include "game/props/RopeSpawn.h"

class Controller;

class Rope : public PlatformBase {
public:
    engine::Vector3 exitForce{};
    float ropeMultiplier = 1;
    engine::Handle<Rope> parentRope;
    float jumpRange = 0.5f;  // where the design-time jump preview starts, along the rope
    engine::Handle<RopeSpawn> ropeManager;
    engine::Handle<engine::Rigidbody> body;
    std::vector<engine::Vector3> jumpPath;  // design-time preview only

    // A grabbed segment moving faster than this is not pushed again.
    static constexpr float kPushSpeedLimit = 1.5f;
    static constexpr float kPushScale = 500;

    template <class V>
    void Fields(V& v) {
        BaseFields(v);
        v("exitForce", exitForce);
        v("ropeMultiplier", ropeMultiplier);
        v("parentRope", parentRope);
        v("jumpRange", jumpRange);
    }

    void Awake() override;

    engine::Vector3 GetExitForce() const { return exitForce; }
    void SetExitForce(const engine::Vector3& f) { exitForce = f; }
    float GetRopeSpeedMultiplier() const { return ropeMultiplier; }
    Rope* GetParentRope() const { return parentRope.Get(); }
    void SetParentRope(Rope* p) { parentRope = p; }
    // The rope as a whole: the parent template, or this one when it has none (the template itself).
    Rope* ParentRope() { return parentRope ? parentRope.Get() : this; }
    RopeSpawn* RopeManager();
    void SetRopeManager(RopeSpawn* m) { ropeManager = m; }

    // The segment of this rope nearest to the racer now; empty without a spawner or segments.
    Rope* GetClosestRope(const Controller* racer);
    // The racer's push: force x 500 for one physics step, unless the segment already moves fast.
    void AddForce(const engine::Vector3& force);

    // Design-time preview; nothing in the game calls these.
    engine::Vector3 GetJumpPathStart();
    void CalculateJumpPath();
    void ResetPath() { jumpPath.clear(); }
};
