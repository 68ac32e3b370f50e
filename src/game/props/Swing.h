#pragma once
// The swing: a pivot that swings like a pendulum about the depth axis (SwingRotate), and the bar
// hanging from it that racers grab (Swing, a child of the pivot). The pivot is driven one step per
// frame; the bar's trigger rides on it through the physics world.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/ui/AnimationCurve.h"
#include "game/props/PlatformBase.h"

class Swing;

// When the pendulum reaches the end at which a grabbing racer's spin must finish.
struct SwingStopData {
    float stopAngle = 0;      // degrees, signed
    float stopTime = 0;       // seconds from now
    float fullSwingTime = 0;  // seconds of one back-and-forth swing
};

class SwingRotate : public engine::Component {
public:
    engine::Vector3 startEular{0, 0, 60};    // only z: the end reached while the angle grows
    engine::Vector3 finishEular{0, 0, -60};  // only z: the end reached while it shrinks
    float speed = 90;                        // degrees per second
    engine::AnimationCurve speedCurve;       // factor on speed over the normalised angle
    int startDirection = 1;
    float jumpRange = 0;

    float targetAngle = 0;
    float fullSwingTime = 0;
    float currentSpeed = 0;
    bool isPaused = false;
    std::vector<engine::Vector3> jumpPath;

    // A simulated swing that cannot reach its end (a zero speed on the way) gives up after this
    // many steps instead of freezing the game.
    static constexpr int kMaxSimulatedSteps = 20000;

    template <class V>
    void Fields(V& v) {
        v("startEular", startEular);
        v("finishEular", finishEular);
        v("speed", speed);
        v("speedCurve", speedCurve);
        v("startDirection", startDirection);
        v("jumpRange", jumpRange);
    }

    void Start() override;
    void OnApplicationPause(bool paused) override { isPaused = paused; }

    SwingStopData CalculateStopTime();
    float GetSwingPosition() const;
    int SwingDirection() const { return startDirection; }
    Swing* SwingPart();
    void SetSwingPart(Swing* s) { swingPart = s; }

    // Design-time preview helpers.
    engine::Vector3 GetJumpPathStart();
    // The predicted leap off this swing's bar, into jumpPath.
    void CalculateJumpPath();
    void ResetPath() { jumpPath.clear(); }

    float GetAngularSpeed(float angle) const;
    float SimulateTimeToAngle(float startAngle, float target, int direction) const;
    // Signed form of an angle, in (-180, 180].
    static float Signed(float degrees);
    // An angle a has passed the target t going in direction d.
    static bool Passed(float a, float t, int d) { return (Signed(a) - t) * static_cast<float>(d) > 0; }
    // The frame's time step, also when asked from inside a physics step (contacts run there).
    static float FrameTime();
    float PresentAngle() const;
    bool StartedUp() const { return startedUp; }

private:
    engine::Handle<Swing> swingPart;
    bool startedUp = false;
    bool stallWarned = false;

    // The start-up without the routine: it also runs on demand, so that a racer's first grab,
    // which asks for the stop time before the pendulum's own start, gets real figures.
    void StartUp();
    void CalculateFullSwingTime();
    engine::Routine RotateRoutine();
    engine::Routine SwingRotateRoutine();
    void SetAngle(float z);
};

class Swing : public PlatformBase {
public:
    engine::Vector3 exitForce{6, 12, 0};
    float exitGravity = 40;
    engine::Handle<SwingRotate> swingRotate;

    template <class V>
    void Fields(V& v) {
        BaseFields(v);
        v("exitForce", exitForce);
        v("exitGravity", exitGravity);
    }

    void Start() override;
    // A racer's touch switches the pendulum on; it is never switched off again.
    void StartSwing();
    SwingStopData GetStopData();
    float GetSwingPosition();
    engine::Vector3 GetExitForce() const { return exitForce; }
    float GetExitGravity() const { return exitGravity; }

private:
    SwingRotate* Pivot();
};
