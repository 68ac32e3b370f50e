#pragma once
// The player's taps in a harness run. A small policy rides on the player's racer, reads the same AI
// markers as the computer racers (triggers on layer 11 with a TriggerInfo) and taps as a good player
// would: at once where a jump is wanted, never at a trap or an optional jump, quick presses up a
// climb. Taps go through the real pointer input (engine::Input::QueueTap).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

class Controller;

class Autoplay : public engine::Component {
public:
    // Seconds a good player waits at a delayed-jump marker, between climb presses and before the
    // second press of a double jump.
    float delayedJumpSeconds = 0.05f;
    float climbTapInterval = 0.12f;
    float secondTapSeconds = 0.3f;
    int taps = 0;
    // A careless player springs traps, takes every optional jump, misses the shortcuts, never jumps
    // twice and climbs slowly.
    bool careless = false;
    float carelessClimbTapInterval = 0.45f;

    // Puts the policy on the scene's player racer (the first racer without an AI); nullptr without one.
    static Autoplay* Install();

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    void Tap();
    void Disarm();

    engine::Handle<Controller> racer;
    engine::Handle<engine::Object> marker;
    bool armed = false;
    float tapIn = 0;         // seconds until the armed tap
    bool climbing = false;
    float lastTap = -1e9f;
    float secondTapIn = -1;  // seconds until the second tap of a double jump; below 0 when none
};
