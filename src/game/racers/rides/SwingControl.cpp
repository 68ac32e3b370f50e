/*
 * Drives the racer through a swing ride with coroutines that read the bar's position afresh on
 * each step. StartSwing picks the sequence: a timed entry spin that hands over to the hanging
 * loop, or an endless spin round the bar. ExitSwing and StopControl end whichever runs; the first
 * also returns the racer to the air, the second leaves its player state alone. The coroutines hold
 * the bar by handle, so a bar that disappears ends them on their next step.
 */
#include "game/racers/rides/SwingControl.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "game/racers/Controller.h"
#include "game/racers/rides/RideContract.h"

REGISTER_COMPONENT(SwingControl);

using engine::Quaternion;
using engine::Vector3;

namespace {
Vector3 TurnedAboutDepth(const Vector3& v, float degrees) {
    return Quaternion::AngleAxis(degrees, Vector3::forward()) * v;
}
}  // namespace

void SwingControl::Awake() { controller = GetComponent<Controller>(); }

Controller* SwingControl::Racer() {
    if (!controller) controller = GetComponent<Controller>();
    return controller.Get();
}

// ---------------------------------------------------------------- the maths of the entry spin

float SwingControl::StartAngle(const Vector3& bar, const Vector3& racer) {
    Vector3 d = bar - racer;
    // Straight above or below the racer the heading is undefined: count the bar as ahead.
    if (std::fabs(d.x) < 1e-6f && std::fabs(d.z) < 1e-6f) return 90.0f;
    float s = std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg;
    if (s < 0) s += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360 in float, which must become 0 to
    // stay inside the range.
    if (s >= 360.0f) s -= 360.0f;
    return s;
}

// Brings the stop angle into -180 to 180, then measures forward from start to the target, wrapping
// past 360. Stop angle 300 becomes -60 and the target 120: from start 90 the spin is 30, from 270
// it is 360 - 150 = 210.
float SwingControl::SpinAngle(float start, float stopAngle) {
    float a = stopAngle > 180.0f ? stopAngle - 360.0f : stopAngle;
    float t = 180.0f - std::fabs(a);
    float spin = start <= t ? t - start : 360.0f - (start - t);
    return std::fmod(spin, 360.0f);
}

bool SwingControl::TooFast(float spin, float stopTime) {
    // No time at all is too fast for any turn; a zero turn in zero time goes straight to hanging.
    if (!(stopTime > 0)) return spin > 0;
    return spin / stopTime > kMaxSpinSpeed;
}

float SwingControl::SpinFraction(float t) {
    if (spinCurve.keys.empty()) {
        // Without a curve the racer would never turn and then jump to the hanging place at once.
        if (!curveWarned) {
            curveWarned = true;
            engine::Log::Warning("swing control on '" + gameObject()->name + "' has no spin curve; spinning evenly");
        }
        return engine::Mathf::Clamp01(t);
    }
    return spinCurve.Evaluate(t);
}

// A racer straight below the bar gets 0 degrees, one with the bar straight to its right gets -90.
// Coinciding points have no direction and give no turn.
Quaternion SwingControl::AimedAt(const Vector3& bar, const Vector3& from) {
    Vector3 v = bar - from;
    if (v.x * v.x + v.y * v.y < 1e-12f) return Quaternion::identity();
    // Up turned onto the bar, kept to a turn about the depth axis.
    return Quaternion::Euler(0, 0, std::atan2(-v.x, v.y) * engine::Mathf::Rad2Deg);
}

void SwingControl::Place(const Vector3& position, const Quaternion& rotation) {
    Controller* c = Racer();
    if (!c) return;
    if (engine::Rigidbody* rb = c->GetRigidbody()) {
        rb->SetPosition(position);
        rb->SetRotation(rotation);
    } else {
        c->transform().SetPositionAndRotation(position, rotation);
    }
}

void SwingControl::PlaceOnBar(float angle, const Vector3& bar, float side) {
    Vector3 p = bar + TurnedAboutDepth(swingSpinOffset, side * angle);
    Place(p, AimedAt(bar, p));
}

// ---------------------------------------------------------------- entry and exit

void SwingControl::StartSwing(Swing* prop) {
    Controller* racer = Racer();
    if (!RideContract::CanTake(racer, prop)) return;
    // Copied now so that the exit still has its down force if the swing is gone by then.
    exitForce = prop->GetExitForce();
    exitGravity = prop->GetExitGravity();
    RideContract::Enter(*racer, prop, PlayerState::OnSwing, "OnSwing", true, true);
    // The double jump is available again after the swing.
    racer->SetDoubleJumpState(false);
    // A grab while an older sequence still runs (the swing vanished under the racer) starts clean.
    StopAllRoutines();
    // Stopping a coroutine from outside skips its own cleanup, so the flag is cleared here by
    // hand.
    hanging = false;
    swing = prop;
    if (useNewAnimation)
        SwingEntrySpin(prop);
    else
        SwingBarSpin(prop);
}

void SwingControl::ExitSwing() {
    StopAllRoutines();
    hanging = false;
    Controller* racer = Racer();
    if (!racer) return;
    Vector3 p = racer->transform().position();
    Place({p.x, p.y, 0}, Quaternion::identity());
    racer->SetAnimBool("OnSwing", false);
    racer->UpdateState(PlayerState::OnAir);
    // Every swing exit flies with the drive off and the swing's own down force.
    racer->DisableMoveForce(exitGravity);
}

void SwingControl::StopControl() {
    // Stays set until the next entry sequence clears it.
    isStopped = true;
    StopAllRoutines();
    hanging = false;
    if (Controller* racer = Racer()) racer->transform().SetEulerAngles({0, 0, 0});
}

// ---------------------------------------------------------------- sequences

void SwingControl::SwingEntrySpin(Swing* s) { StartRoutine(SwingEntrySpinRoutine(s)); }
void SwingControl::SwingBarSpin(Swing* s) { StartRoutine(SwingBarSpinRoutine(s)); }
void SwingControl::SwingLoop(Swing* s) { StartRoutine(SwingLoopRoutine(s)); }

engine::Routine SwingControl::SwingEntrySpinRoutine(engine::Handle<Swing> s) {
    Controller* racer = Racer();
    if (!racer || !s) co_return;
    racer->SetAnimRotation({-22, 90, 0});
    isStopped = false;
    const float start = StartAngle(s->transform().position(), racer->transform().position());
    SwingStopData stop = s->GetStopData();
    float a = stop.stopAngle > 180.0f ? stop.stopAngle - 360.0f : stop.stopAngle;
    engine::Log::Info("swing stop angle " + engine::FormatFloat(a));
    const float spin = SpinAngle(start, a);
    const bool synced = TooFast(spin, stop.stopTime);
    // One more full swing gives the turn extra time while the bar comes round to the same point:
    // 210 degrees in 2 seconds, with a full swing of 3, becomes 5 seconds at 42 degrees a second.
    if (synced) stop.stopTime += stop.fullSwingTime;
    spinStart = start;
    spinAngle = spin;
    spinSynced = synced;
    spinStop = stop;
    float elapsed = 0;
    float angle = start;
    for (;;) {
        Swing* bar = s.Get();
        // A stop time of zero ends here on the first pass, before the division below, and goes
        // straight to hanging.
        if (isStopped || !bar || !(elapsed < stop.stopTime)) {
            if (bar && !isStopped) SwingLoop(bar);
            co_return;
        }
        // A synced spin lets the animation follow the bar, -1 to 1 becoming 0 to 1; otherwise the
        // clip is held at its start.
        float n = synced ? Remap(bar->GetSwingPosition(), -1, 1, 0, 1) : 0.0f;
        racer->SetAnimPlay("Swing Loop", 0, n);
        PlaceOnBar(angle, bar->transform().position(), 1);
        angle = start + SpinFraction(elapsed / stop.stopTime) * spin;
        elapsed += SwingRotate::FrameTime();
        co_await engine::EndOfFrame{};
        racer = Racer();
        if (!racer) co_return;
    }
}

engine::Routine SwingControl::SwingLoopRoutine(engine::Handle<Swing> s) {
    hanging = true;
    for (;;) {
        Swing* bar = s.Get();
        Controller* racer = Racer();
        if (isStopped || !bar || !racer) {
            hanging = false;
            co_return;
        }
        float r = Remap(bar->GetSwingPosition(), -1, 1, 0, 1);
        Controller* c = racer;
        // With the default offsets the racer hangs at (-0.16, -1.73) from the bar at swing
        // position -1 and at (0.04, -2.03) at position 1, sliding between the two.
        Vector3 p = bar->transform().position() + swingLoopOffset + moveOffset * r;
        if (engine::Rigidbody* rb = c->GetRigidbody())
            rb->SetPosition(p);
        else
            c->transform().SetPosition(p);
        c->SetAnimPlay("Swing Loop", 0, r);
        co_await engine::EndOfFrame{};
    }
}

// Turns 5 degrees per pass, starting at 10, and never hands over to the hanging loop: it runs
// until stopped or until the bar or racer is gone.
engine::Routine SwingControl::SwingBarSpinRoutine(engine::Handle<Swing> s) {
    isStopped = false;
    float angle = 10;
    const float step = 5;
    float easing = 0.75f;
    for (;;) {
        Swing* bar = s.Get();
        Controller* racer = Racer();
        if (isStopped || !bar || !racer) co_return;
        Vector3 b = bar->transform().position();
        Vector3 target = b + TurnedAboutDepth(barSpinOffset, angle);
        if (easing > 0) {
            // Until 0.75 of frame time has been used up, the racer closes only part of the gap per
            // pass: 0.6 of it at a frame time of 0.02. The clamp keeps a long frame from
            // overshooting, as the lerp itself has no limit.
            float k = engine::Mathf::Clamp01(SwingRotate::FrameTime() * 30);
            Place(Vector3::LerpUnclamped(racer->transform().position(), target, k), AimedAt(b, target));
            easing -= SwingRotate::FrameTime();
        } else {
            Place(target, AimedAt(b, target));
        }
        angle += step;
        co_await engine::EndOfFrame{};
    }
}
