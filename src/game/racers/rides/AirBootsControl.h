#pragma once
// The racer's side of the air boots: lifted over the pad, held hovering and turned toward the way
// out, until a tap throws it off with the pad's exit impulse.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/racers/rides/InteractionControl.h"

class Controller;
class AirBootsPlatform;

class AirBootsControl : public engine::Component, public InteractionControl {
public:
    static constexpr float kDownPull = 35;

    engine::Handle<Controller> controller;
    engine::Handle<AirBootsPlatform> platform;
    const float downPull = kDownPull;
    float airForce = 0;
    float forceAcceleration = 0;
    float maxAirForce = 0;
    float hoverHeight = 0;
    float currentDownPull = kDownPull;

    // What the hover sequence uses now (kept on the control so that it can be watched).
    float upForce = 0;
    engine::Vector3 upForceVector{};

    void Awake() override;

    void StartAirBoots(AirBootsPlatform* platform);
    void JumpOnAirBoots();
    void StopControl() override;

    const engine::Vector3& exitForce() const { return exitForce_; }
    const engine::Vector3& exitDirection() const { return exitDirection_; }
    bool moveForceState() const { return moveForceState_; }

private:
    engine::Vector3 exitForce_{};
    engine::Vector3 exitDirection_{-1, 0, 0};
    bool moveForceState_ = false;
    engine::RoutineId hoverRoutine;
    engine::RoutineId turnRoutine;

    void Hover();
    void TurnAround();
    engine::Routine AirBootsHoverRoutine();
    engine::Routine AirBootsTurnRoutine();
    void CenterOverPlatform();
};
