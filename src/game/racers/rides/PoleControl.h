#pragma once
// The racer's side of a pole ride: the grab, the slide down to the ground under the pole's down
// force, and the jump off on a tap.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/racers/rides/InteractionControl.h"

class Controller;
class PolePlatform;
class StateManager;

class PoleControl : public engine::Component, public InteractionControl {
public:
    engine::Handle<Controller> controller;
    engine::Handle<StateManager> stateManager;
    engine::Vector3 exitDirection{};
    engine::Vector3 exitForce{};
    float downGravity = 0;
    bool disabledXVelocity = false;

    void Awake() override;

    void StartPole(PolePlatform* pole);
    void JumpOnPole();
    void StopControl() override;

    void SnapToPlatform(PolePlatform* pole);
    void SlideDown();

private:
    engine::RoutineId slideRoutine;
    engine::Routine PoleSlideRoutine();
    Controller* Racer();
    void SetDepthZero();
};
