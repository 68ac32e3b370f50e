/*
 * Moves the race camera between three phases: waiting at the start, following the racer, and
 * closing in on a winner. SetCamera places it with following off, then AnimateCamera turns
 * following on, at once or when the intro tween ends, and LateUpdate makes one FollowStep per
 * frame. WinCam hands the camera to a routine that runs until it is stopped, as SetCamera does.
 * SetCamera has to come before AnimateCamera, because the first pulls the camera back by
 * kIntroDepth and the second flies it forward by the same depth.
 */
#include "game/racers/CameraFollower.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Tween.h"
#include "game/flow/FirebaseController.h"
#include "game/racers/Controller.h"

REGISTER_COMPONENT(CameraFollower);

using engine::Vector3;

namespace {
// How far out the camera waits for the intro fly-in, along the depth axis.
constexpr float kIntroDepth = 30.0f;
}  // namespace

void CameraFollower::Awake() {
    // A second follower leaves the existing main in place; the handle is taken over only once it
    // no longer resolves.
    if (!main) main = this;
    smoothVelocity = Vector3::zero();
}

void CameraFollower::Start() {
    followPlayer = false;
    // The scene's own camera angle is kept here, since SetCamera turns the camera back to it for a
    // new level.
    startEuler = transform().eulerAngles();
}

void CameraFollower::OnDestroy() {
    if (introTween) engine::Tween::Kill(introTween);
}

Vector3 CameraFollower::Offset() const { return Vector3::back() * zDistance + Vector3::up() * height; }

float CameraFollower::SmoothTime(float distance) const {
    // Written as a negated test so that a NaN distance also takes the snap value instead of
    // reaching the division.
    if (!(distance < followDistanceLimit)) return snapSpeed;
    Controller* racer = player.Get();
    const float multiplier = racer ? racer->GetSpeedMultiplier() : 1.0f;
    // A multiplier of 0 would divide by zero: the racer is standing, so the slowest follow applies.
    float t = multiplier > 0 ? speed / multiplier : std::numeric_limits<float>::infinity();
    if (std::isnan(t)) t = 0.3f;
    // With speed 0.2, multiplier 1 gives 0.2 and multiplier 4 gives 0.05, raised to 0.1;
    // multiplier 0.5 gives 0.4, cut to 0.3. A faster racer is thus followed more tightly.
    return engine::Mathf::Clamp(t, 0.1f, 0.3f);
}

void CameraFollower::FollowStep(float dt) {
    Controller* racer = player.Get();
    if (!racer || dt <= 0) return;
    const Vector3 at = racer->transform().position();
    const float d = Vector3::Distance(transform().position(), at);
    offset = Offset();
    Vector3 target = at + offset;
    // With air boots the camera centres on the racer; otherwise it looks moveDistance ahead.
    if (racer->GetState() != PlayerState::OnAirBoots) target = target + racer->GetCamDirection() * moveDistance;
    transform().SetPosition(Vector3::SmoothDamp(transform().position(), target, smoothVelocity, SmoothTime(d), dt));
}

void CameraFollower::LateUpdate() {
    if (followPlayer) FollowStep(engine::Time::deltaTime);
}

void CameraFollower::SetCamera() {
    followPlayer = false;
    StopAllRoutines();
    // A fly-in still running from the last race would drag the camera away and switch following on.
    if (introTween) {
        engine::Tween::Kill(introTween);
        introTween = 0;
    }
    // Speed left over from the last race would carry the first follow step past its target.
    smoothVelocity = Vector3::zero();
    offset = Offset();
    Controller* racer = player.Get();
    Vector3 p = racer ? racer->transform().position() + offset + racer->GetCamDirection() * moveDistance
                      : transform().position();
    transform().SetEulerAngles(startEuler);
    if (FirebaseController::CameraTween) p = p - Vector3(0, 0, kIntroDepth);
    transform().SetPosition(p);
}

void CameraFollower::AnimateCamera() {
    if (!FirebaseController::CameraTween) {
        followPlayer = true;
        return;
    }
    followPlayer = false;
    if (introTween) engine::Tween::Kill(introTween);
    const Vector3 here = transform().position();
    // The tween may outlive this component, so its callback goes through a handle and does nothing
    // once the follower is gone.
    engine::Handle<CameraFollower> self(this);
    introTween = engine::Tween::MoveSequence(gameObject(),
                                             {{here, 1.0f, true}, {here + Vector3(0, 0, kIntroDepth), 0.7f}},
                                             engine::Ease::InOutQuad, [self] {
                                                 if (CameraFollower* c = self.Get()) {
                                                     c->introTween = 0;
                                                     c->OnIntroTweenComplete();
                                                 }
                                             });
}

void CameraFollower::WinCam(Controller* racer) {
    if (!racer) return;
    // Computed once, so the close-up stays put if the winner moves on. A racer at (50, 2, 0) with
    // camera direction (1, 0, 0) gives (51, 5, -12).
    const Vector3 target =
        racer->transform().position() + (Vector3::back() * 12 + Vector3::up() * 3) + racer->GetCamDirection() * 1;
    StartRoutine(CreateWinCameraRoutine(target));
    // With following left on, LateUpdate and the routine would both move the camera.
    followPlayer = false;
}

engine::Routine CameraFollower::CreateWinCameraRoutine(Vector3 target) { return WinCameraRoutine(target); }

engine::Routine CameraFollower::WinCameraRoutine(Vector3 target) {
    for (;;) {
        // Covers a share of the remaining way per frame, 4% at a deltaTime of 0.02, so the camera
        // slows as it nears the target.
        transform().SetPosition(Vector3::Lerp(transform().position(), target, 2 * engine::Time::deltaTime));
        co_await engine::EndOfFrame{};
    }
}
