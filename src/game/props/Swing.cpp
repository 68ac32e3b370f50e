/*
 * Drives a pendulum and predicts its timing. SwingRotate turns the pivot one step per frame toward
 * targetAngle in an endless routine, and at each end it flips startDirection and targetAngle
 * together. CalculateStopTime applies the same speed rule to a copied angle to tell when a chosen
 * end will be reached. Both need the state StartUp sets, so both paths call it first. Swing, the
 * bar, passes its questions on to the pivot found among its parents.
 */
#include "game/props/Swing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "game/racers/PhysicsSimulation.h"

REGISTER_COMPONENT(SwingRotate);
REGISTER_COMPONENT(Swing);

using engine::Vector3;

namespace {
// A frame time of 0 (time scale 0) would make a simulated swing endless.
constexpr float kMinFrameTime = 1.0f / 240;
}  // namespace

// ---------------------------------------------------------------- SwingRotate

float SwingRotate::Signed(float degrees) {
    // fmod keeps the sign and leaves less than a full turn, so one shift is enough: 300 becomes
    // -60, -200 becomes 160 and -180 becomes 180.
    float a = std::fmod(degrees, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    return a;
}

float SwingRotate::FrameTime() {
    float dt = engine::Time::inFixedStep ? engine::Time::unscaledDeltaTime * engine::Time::timeScale
                                         : engine::Time::deltaTime;
    // A negative or non-finite step becomes 0, so it cannot turn a simulation backwards or spread
    // NaN into the angle.
    return std::isfinite(dt) ? std::max(dt, 0.0f) : 0.0f;
}

float SwingRotate::PresentAngle() const { return Signed(transform().localEulerAngles().z); }

void SwingRotate::SetAngle(float z) {
    Vector3 e = transform().localEulerAngles();
    transform().SetLocalEulerAngles({e.x, e.y, z});
}

float SwingRotate::GetAngularSpeed(float angle) const {
    float end = startEular.z;
    // With a start end of 60, the angles 60, 0 and -60 read the curve at 1, 0 and -1. A start end
    // of 0 reads it at 0 for every angle.
    float normalised = end != 0.0f ? Signed(angle) / end : 0.0f;
    return speedCurve.Evaluate(normalised) * speed;
}

float SwingRotate::GetSwingPosition() const {
    // The positive finish end is the unit, or else the start end. With ends 60 and -60, an angle
    // of 30 gives 0.5 and -30 gives -0.5.
    float end = finishEular.z > 0 ? finishEular.z : startEular.z;
    if (end == 0.0f) return 0.0f;
    return PresentAngle() / end;
}

Swing* SwingRotate::SwingPart() {
    if (!swingPart)
        if (engine::Object* o = gameObject()) swingPart = o->GetComponentInChildren<Swing>(true);
    return swingPart.Get();
}

Vector3 SwingRotate::GetJumpPathStart() {
    Swing* bar = SwingPart();
    Vector3 from = bar ? bar->transform().position() : transform().position();
    // A range of 0 keeps the offset (-0.3, -0.5) from the bar; 1 turns it half round to (0.3,
    // 0.5).
    return from + engine::Quaternion::AngleAxis(jumpRange * 180.0f, Vector3::forward()) * Vector3(-0.3f, -0.5f, 0);
}

void SwingRotate::CalculateJumpPath() {
    PhysicsSimulation* sim = PhysicsSimulation::Instance();
    Swing* bar = SwingPart();
    if (!sim || !bar) return;
    jumpPath = sim->SwingSimulation(GetJumpPathStart(), *bar);
    sim->ResetPlayer();
}

float SwingRotate::SimulateTimeToAngle(float startAngle, float target, int direction) const {
    float a = startAngle;
    if (Passed(a, target, direction)) return 0;
    // The present frame time serves for every simulated step, so the result is an estimate that
    // drifts if the frame rate changes.
    float dt = std::max(FrameTime(), kMinFrameTime);
    float total = 0;
    for (int i = 0; i < kMaxSimulatedSteps; ++i) {
        float before = a;
        a += static_cast<float>(direction) * GetAngularSpeed(a) * dt;
        total += dt;
        // Tests the angle before the step, as the real routine does, so the overshooting step is
        // counted. From 55 toward 60 in steps of 10, the angle goes to 65 and then 75, and two
        // steps are returned.
        if (Passed(before, target, direction)) return total;
    }
    if (!stallWarned) {
        // Warned once: a stalled pendulum is asked again at every grab.
        const_cast<SwingRotate*>(this)->stallWarned = true;
        engine::Log::Warning("swing '" + gameObject()->name + "' cannot reach its end at " +
                             engine::FormatFloat(target) + " (direction " + std::to_string(direction) +
                             ", speed 0 on the way); its timing is cut short");
    }
    return total;
}

void SwingRotate::CalculateFullSwingTime() {
    // Adds to the field, so a second run would double it; the startedUp flag prevents that. At a
    // steady 90 degrees per second between 60 and -60, each half takes 120 / 90 = 1.33 seconds
    // plus a step or two.
    fullSwingTime += SimulateTimeToAngle(Signed(finishEular.z), startEular.z, 1) +
                     SimulateTimeToAngle(Signed(startEular.z), finishEular.z, -1);
}

void SwingRotate::StartUp() {
    if (startedUp) return;
    startedUp = true;
    SwingPart();
    // Ends in the wrong order are only reported; the start-up goes on with them.
    if (!(startEular.z > finishEular.z))
        engine::Log::Warning("swing '" + gameObject()->name + "': its start end (" + engine::FormatFloat(startEular.z) +
                             ") must lie above its finish end (" + engine::FormatFloat(finishEular.z) + ")");
    targetAngle = startDirection == 1 ? startEular.z : finishEular.z;
    CalculateFullSwingTime();
}

void SwingRotate::Start() {
    StartUp();
    StartRoutine(RotateRoutine());
}

engine::Routine SwingRotate::RotateRoutine() {
    // Each half swing is one run of the swing routine; the pendulum never stops by itself.
    for (;;) co_await SwingRotateRoutine();
}

engine::Routine SwingRotate::SwingRotateRoutine() {
    // Started already beyond the target: straight to the end, without a step.
    if (!Passed(PresentAngle(), targetAngle, startDirection)) {
        for (;;) {
            // Read back from the transform each frame, so a turn made elsewhere is taken up by the
            // next step.
            float a = PresentAngle();
            currentSpeed = GetAngularSpeed(a);
            bool passed = Passed(a, targetAngle, startDirection);
            SetAngle(a + static_cast<float>(startDirection) * currentSpeed * engine::Time::deltaTime);
            co_await engine::EndOfFrame{};
            if (isPaused) co_await engine::Until{[this] { return !isPaused; }};
            // One step is always taken from the first passed angle: the end overshoots a little.
            if (passed) break;
        }
    }
    // This wait also runs when the loop above was skipped. Each half swing thus gives way at least
    // once, and the endless loop in RotateRoutine cannot spin within one frame.
    co_await engine::EndOfFrame{};
    if (isPaused) co_await engine::Until{[this] { return !isPaused; }};
    // The exact end replaces the overshoot, so errors do not add up from swing to swing.
    transform().SetLocalEulerAngles({0, 0, targetAngle});
    startDirection = -startDirection;
    // targetAngle is a plain copy of one of the ends, so an exact comparison can tell which one it
    // was.
    targetAngle = targetAngle == finishEular.z ? startEular.z : finishEular.z;
}

SwingStopData SwingRotate::CalculateStopTime() {
    StartUp();
    Swing* bar = SwingPart();
    float exitX = bar ? bar->exitDirection.x : 0.0f;
    float stop;
    // The stop end lies opposite the exit: with ends 60 and -60, an exit toward +x stops at -60,
    // and any other exit, or no bar, at 60.
    if (exitX > 0)
        stop = startEular.z < 0 ? startEular.z : finishEular.z;
    else
        stop = startEular.z > 0 ? startEular.z : finishEular.z;
    // A copy of the pivot is swung, not the pivot itself.
    float angle = PresentAngle();
    int d = startDirection;
    float total = 0;
    // The pendulum is moving away from the stop end, so it must finish this half and come back. At
    // angle 0, heading for 60 with the stop at -60 and a steady 90 degrees per second, that is 60
    // / 90 + 120 / 90 = 2 seconds, plus the overshooting steps.
    if (stop != targetAngle) {
        total = SimulateTimeToAngle(angle, targetAngle, d);
        angle = targetAngle;
        d = -d;
    }
    total += SimulateTimeToAngle(angle, stop, d);
    return SwingStopData{stop, total, fullSwingTime};
}

// ---------------------------------------------------------------- Swing

SwingRotate* Swing::Pivot() {
    // Looked up on demand, so a grab before this bar's own Start still finds the pivot.
    if (!swingRotate)
        if (engine::Object* o = gameObject()) swingRotate = o->GetComponentInParent<SwingRotate>();
    return swingRotate.Get();
}

void Swing::Start() { Pivot(); }

void Swing::StartSwing() {
    if (SwingRotate* pivot = Pivot()) pivot->SetEnabled(true);
}

SwingStopData Swing::GetStopData() {
    SwingRotate* pivot = Pivot();
    // Without a pivot all three figures are 0.
    return pivot ? pivot->CalculateStopTime() : SwingStopData{};
}

float Swing::GetSwingPosition() {
    SwingRotate* pivot = Pivot();
    return pivot ? pivot->GetSwingPosition() : 0.0f;
}
