#pragma once
// Turns one press into the right action for the racer's state: a jump, a wall jump, the air jump,
// or leaving the ride it is on.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

class Controller;
class SwingControl;
class RopeControl;
class PoleControl;
class LadderControl;
class ZiplineControl;
class AirBootsControl;

class JumpManager : public engine::Component {
public:
    engine::Handle<Controller> controller;
    engine::Handle<SwingControl> swingControl;
    engine::Handle<RopeControl> ropeControl;
    engine::Handle<PoleControl> poleControl;
    engine::Handle<LadderControl> ladderControl;
    engine::Handle<ZiplineControl> ziplineControl;
    engine::Handle<AirBootsControl> airBootsControl;

    void Awake() override;

    // True when a jump or a ride exit happened, false when the press was refused.
    bool Jump();
    void NomalJump(float power);
    void SwingJump(const engine::Vector3& force);
    void RopeJump(const engine::Vector3& force);
};
