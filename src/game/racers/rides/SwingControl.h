#pragma once
// Least form: the racer's side of a swing ride — the grab and the leap off. The spin in step with
// the pendulum comes later.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/racers/rides/InteractionControl.h"

class Controller;
class Swing;

class SwingControl : public engine::Component, public InteractionControl {
public:
    engine::Vector3 exitForce{};
    float exitGravity = 0;
    bool stopFlag = false;
    engine::Handle<Swing> swing;

    void StartSwing(Swing* prop);
    void ExitSwing();
    engine::Vector3 GetExitForce() const { return exitForce; }
    void StopControl() override;

private:
    Controller* Racer() const;
};
