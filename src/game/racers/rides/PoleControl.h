#pragma once
// Least form: the racer's side of a pole ride — the grab and the jump exit. The slide down the
// pole comes later.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/racers/rides/InteractionControl.h"

class Controller;
class PolePlatform;

class PoleControl : public engine::Component, public InteractionControl {
public:
    engine::Vector3 exitForce{};
    engine::Vector3 exitDirection{};
    bool disabledXVelocity = false;

    void StartPole(PolePlatform* pole);
    void JumpOnPole();
    void StopControl() override { StopAllRoutines(); }
};
