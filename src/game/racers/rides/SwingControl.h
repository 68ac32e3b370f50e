#pragma once
// The racer's side of a swing ride: the grab spins the racer round the bar until the pendulum
// reaches the far end of its arc, then the racer hangs below the moving bar, the swing animation
// following the swing, until a tap lets go.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/ui/AnimationCurve.h"
#include "game/props/Swing.h"
#include "game/racers/rides/InteractionControl.h"

class Controller;

class SwingControl : public engine::Component, public InteractionControl {
public:
    // Template data.
    engine::Vector3 swingLoopOffset{-0.16f, -1.73f, 0};
    engine::Vector3 moveOffset{0.2f, -0.3f, 0};
    engine::Vector3 swingSpinOffset{-0.3f, -0.5f, 0};
    bool useNewAnimation = false;
    engine::AnimationCurve spinCurve;

    // Copied from the swing at each grab.
    engine::Vector3 exitForce{};
    float exitGravity = 0;
    bool isStopped = false;
    static constexpr engine::Vector3 barSpinOffset{-0.3f, -0.5f, 0};

    // A spin faster than this waits one more full swing.
    static constexpr float kMaxSpinSpeed = 85;

    template <class V>
    void Fields(V& v) {
        v("swingLoopOffset", swingLoopOffset);
        v("moveOffset", moveOffset);
        v("swingSpinOffset", swingSpinOffset);
        v("useNewAnimation", useNewAnimation);
        v("spinCurve", spinCurve);
    }

    void Awake() override;

    void StartSwing(Swing* prop);
    void ExitSwing();
    engine::Vector3 GetExitForce() const { return exitForce; }
    void StopControl() override;

    static float Remap(float v, float a, float b, float c, float d) { return (v - a) / (b - a) * (d - c) + c; }
    // The heading of the bar seen from the racer, in [0, 360): 90 with the bar ahead in +x, 270 behind.
    static float StartAngle(const engine::Vector3& bar, const engine::Vector3& racer);
    // How far the entry spin turns to end at 180 - |stop angle|.
    static float SpinAngle(float start, float stopAngle);
    // Whether the spin would be too fast for the time it has.
    static bool TooFast(float spin, float stopTime);

    // The ride in progress, for tests and the camera: the bar ridden, whether the hanging loop runs.
    Swing* RiddenSwing() const { return swing.Get(); }
    bool Hanging() const { return hanging; }
    // What the entry spin worked out at the grab.
    float spinStart = 0, spinAngle = 0;
    bool spinSynced = false;
    SwingStopData spinStop;

private:
    engine::Handle<Controller> controller;
    engine::Handle<Swing> swing;
    bool hanging = false;
    bool curveWarned = false;

    Controller* Racer();
    void SwingEntrySpin(Swing* s);
    void SwingBarSpin(Swing* s);
    void SwingLoop(Swing* s);
    engine::Routine SwingEntrySpinRoutine(engine::Handle<Swing> s);
    engine::Routine SwingBarSpinRoutine(engine::Handle<Swing> s);
    engine::Routine SwingLoopRoutine(engine::Handle<Swing> s);
    void PlaceOnBar(float angle, const engine::Vector3& bar, float side);
    // Puts the racer's body (and object) at a point with a rotation about the depth axis.
    void Place(const engine::Vector3& position, const engine::Quaternion& rotation);
    static engine::Quaternion AimedAt(const engine::Vector3& bar, const engine::Vector3& from);
    float SpinFraction(float t);
};
