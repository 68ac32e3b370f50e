#pragma once
// The racer's side of a rope ride: it grabs the touched segment, pushes it, and climbs straight up
// while following the swinging chain from segment to segment, until a tap or the rope's exit
// marker lets go.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/racers/rides/InteractionControl.h"

class Controller;
class Rope;

class RopeControl : public engine::Component, public InteractionControl {
public:
    // Where the racer hangs relative to the segment it follows, mirrored by the running direction.
    engine::Vector3 ropeOffset{};

    engine::Handle<Rope> activeRope;
    engine::Handle<Controller> controller;
    // Copied from the grabbed segment.
    float ropeMultiplier = 1;
    engine::Vector3 exitDirection{};
    engine::Vector3 exitForce{};
    bool disabledXVelocity = false;

    // How far right of the segment a grabbing racer is snapped.
    static constexpr float kSnapOffsetX = 0.3f;

    template <class V>
    void Fields(V& v) { v("ropeOffset", ropeOffset); }

    void Awake() override;

    void StartRope(Rope* segment);
    void ExitRope();
    void StopControl() override;
    void UpdateActiveRope(Rope* rope);
    bool IsClimbing() const { return climbing; }

private:
    void ClimbRope();
    engine::Routine RopeClimbRoutine();
    engine::RoutineId climb;
    bool climbing = false;
};
