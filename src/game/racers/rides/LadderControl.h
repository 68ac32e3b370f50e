#pragma once
// The racer's side of a ladder ride: it is put beside the rail and the motor climbs it along the
// ladder's direction until a ladder exit or a tap lets go. It runs no timed work, so a reset has
// nothing to stop here; the reset puts the racer's state and factor back itself.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class Controller;
class LadderPlatform;

class LadderControl : public engine::Component {
public:
    engine::Handle<Controller> controller;
    float climbMultiplier = 1;
    // How far from the rail line the racer is held; nearer racers are not taken.
    float railDistance = 0.9f;

    void Awake() override;

    void StartLadder(LadderPlatform* ladder);
    void ExitLadder();

private:
    Controller* Racer();
};
