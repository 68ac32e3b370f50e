#pragma once
// Turns the racer capsule's contacts into game actions: laps, coins, direction markers, contact
// props, ride entries and exits, and root-motion sections. Props are known only by the components
// on the other collider's object.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"

class Controller;
class ZiplineControl;
class PoleControl;
class LadderControl;
class RopeControl;
class SwingControl;
class AirBootsControl;

class CollisionManager : public engine::Component {
public:
    engine::Handle<Controller> controller;
    engine::Handle<ZiplineControl> ziplineControl;
    engine::Handle<PoleControl> poleControl;
    engine::Handle<LadderControl> ladderControl;
    engine::Handle<RopeControl> ropeControl;
    engine::Handle<SwingControl> swingControl;
    engine::Handle<AirBootsControl> airBootsControl;

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;

private:
    bool Racing() const;
};
