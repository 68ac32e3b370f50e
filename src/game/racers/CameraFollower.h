#pragma once
// The race camera: it follows the player's racer from the side (the course lies in the plane at depth
// 0, the camera at depth -zDistance and height above the racer, looking ahead along the racer's camera
// direction), flies in at the countdown, and closes in on a winner.
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

class Controller;

class CameraFollower : public engine::Component {
public:
    // The follower on the main camera: the first one created while none is alive.
    static inline engine::Handle<CameraFollower> main;

    engine::Handle<Controller> player;
    float speed = 0.2f;
    float zDistance = 30.0f;
    float height = 3.0f;
    float moveDistance = 5.0f;
    float followDistanceLimit = 40.0f;
    float snapSpeed = 0.1f;
    engine::Vector3 offset{};
    engine::Vector3 smoothVelocity{};
    engine::Vector3 startEuler{};
    bool followPlayer = false;

    template <class V>
    void Fields(V& v) {
        v("player", player);
        v("speed", speed);
        v("zDistance", zDistance);
        v("height", height);
        v("moveDistance", moveDistance);
        v("followDistanceLimit", followDistanceLimit);
        v("snapSpeed", snapSpeed);
    }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // Places the camera for a new level (further out when the intro fly-in will follow).
    void SetCamera();
    // Starts following, at once or after the intro fly-in.
    void AnimateCamera();
    // Moves to a close-up of the winner and stays there until the next SetCamera.
    void WinCam(Controller* racer);
    void ChangeZDistance(float distance) { zDistance = distance; }
    void OnIntroTweenComplete() { followPlayer = true; }
    engine::Routine CreateWinCameraRoutine(engine::Vector3 target);

    // One follow step over dt seconds.
    void FollowStep(float dt);
    // The follow's smooth time at distance d from the racer.
    float SmoothTime(float distance) const;
    int IntroTween() const { return introTween; }

private:
    engine::Routine WinCameraRoutine(engine::Vector3 target);
    engine::Vector3 Offset() const;
    int introTween = 0;
};
