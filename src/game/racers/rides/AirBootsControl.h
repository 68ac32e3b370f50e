#pragma once
// Least form: the racer's side of the air boots — getting on and the jump off. The hover comes later.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/racers/rides/InteractionControl.h"

class Controller;
class AirBootsPlatform;

class AirBootsControl : public engine::Component, public InteractionControl {
public:
    engine::Vector3 exitDirection{};
    bool disabledXVelocity = false;

    void StartAirBoots(AirBootsPlatform* platform);
    void JumpOnAirBoots();
    void StopControl() override { StopAllRoutines(); }
};
