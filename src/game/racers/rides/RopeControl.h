#pragma once
// Least form: the racer's side of a rope ride — the grab and the jump exit. Climbing along the
// chain comes later.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/racers/rides/InteractionControl.h"

class Controller;
class Rope;

class RopeControl : public engine::Component, public InteractionControl {
public:
    engine::Vector3 exitForce{};
    engine::Vector3 exitDirection{};
    bool disabledXVelocity = false;
    engine::Handle<Rope> activeRope;

    void StartRope(Rope* segment);
    void ExitRope();
    void StopControl() override { StopAllRoutines(); }
};
