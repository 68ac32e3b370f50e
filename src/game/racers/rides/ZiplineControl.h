#pragma once
// The racer's side of a zipline: caught under the rail, hung 1.3 below it and carried toward the
// finish end by the motor, then let go with a small kick when the stretch is ridden or on a tap.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/racers/rides/InteractionControl.h"

class Controller;
class Zipline;

class ZiplineControl : public engine::Component, public InteractionControl {
public:
    static constexpr float kHangDistance = 1.3f;
    static constexpr float kReleaseKick = 3.5f;

    engine::Handle<Controller> controller;
    // The zipline factor applied at the catch, divided out at the release.
    float rideMultiplier = 1;
    // The rail being ridden (for drawing its trolley over the racer).
    engine::Handle<Zipline> zipline;

    void Awake() override;
    void Update() override;

    void StartZipline(Zipline* zipline);
    void JumpOnZipline();
    // Stops the ride's wait only; the motor's reset sets the speed factor back.
    void StopControl() override;

    void RideZipline(float rideTime);
    float GetRideTime(const engine::Vector3& finish, const engine::Vector3& from, float multiplier) const;
    void ApplyReleaseImpulse();

private:
    engine::RoutineId rideRoutine;
    engine::Routine ZiplineRideRoutine(float rideTime);
    void Release();
};
