/*
 * Sorts a racer's contacts by the component found on the other object and passes them to
 * Controller or to a ride control. OnTriggerEnter and OnTriggerStay walk a fixed list of checks: a
 * prop that is handled ends the walk, while one whose condition fails lets the later checks run.
 * Poles, ropes and air boots start on entry; ziplines, ladders and swings start from the repeated
 * stay contact. Apart from the root-motion toggle, contacts count only while the controller's
 * isGamePlaying is set.
 */
#include "game/racers/CollisionManager.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/flow/LevelFinish.h"
#include "game/racers/rides/AirBootsControl.h"
#include "game/props/AirBootsPlatform.h"
#include "game/props/BreakForce.h"
#include "game/props/Coin.h"
#include "game/props/DirectionCheck.h"
#include "game/props/FlipPlatform.h"
#include "game/props/ForceArea.h"
#include "game/racers/rides/LadderControl.h"
#include "game/props/LadderExit.h"
#include "game/props/LadderPlatform.h"
#include "game/racers/rides/PoleControl.h"
#include "game/props/PolePlatform.h"
#include "game/props/Ramp.h"
#include "game/props/Rope.h"
#include "game/racers/rides/RopeControl.h"
#include "game/props/RopeExit.h"
#include "game/props/SpeedArea.h"
#include "game/props/Swing.h"
#include "game/racers/rides/SwingControl.h"
#include "game/props/Teleport.h"
#include "game/props/Trampoline.h"
#include "game/props/Zipline.h"
#include "game/racers/rides/ZiplineControl.h"
#include "game/racers/Controller.h"
#include "game/racers/RootMotionManager.h"

REGISTER_COMPONENT(CollisionManager);

using engine::Vector3;

namespace {
// Looks a prop up by type; a null object gives null, so the callers need no separate test.
template <class T>
T* On(engine::Object* o) {
    return o ? o->GetComponent<T>() : nullptr;
}

// A flip factor of 0 would stop the racer and make the exit divide by zero.
bool UsableFactor(float f) { return std::isfinite(f) && f != 0.0f; }
}  // namespace

// A racer may lack some of these controls: the handle then stays empty and the matching ride is
// passed over at contact.
void CollisionManager::Awake() {
    controller = GetComponent<Controller>();
    ziplineControl = GetComponent<ZiplineControl>();
    poleControl = GetComponent<PoleControl>();
    ladderControl = GetComponent<LadderControl>();
    ropeControl = GetComponent<RopeControl>();
    swingControl = GetComponent<SwingControl>();
    airBootsControl = GetComponent<AirBootsControl>();
}

bool CollisionManager::Racing() const {
    Controller* c = controller.Get();
    return c && c->isGamePlaying;
}

void CollisionManager::OnTriggerEnter(engine::Collider* other) {
    Controller* c = controller.Get();
    engine::Object* o = other ? other->gameObject() : nullptr;
    if (!c || !o) return;
    // 1. Root-motion sections are toggled whether or not the racer is racing.
    if (o->CompareTag("RootMotion"))
        if (engine::Animator* a = c->GetCurrentAnim())
            if (RootMotionManager* rm = a->gameObject()->GetComponent<RootMotionManager>()) rm->MotionCollision();
    if (!c->isGamePlaying) return;
    // Read once, so the checks below judge the state the racer had when the contact began.
    const PlayerState s = c->GetState();
    if (LevelFinish* finish = On<LevelFinish>(o)) {
        // A lap counts only when the racer runs with the finish direction: a positive dot product
        // means less than 90 degrees between them. Running back over the line falls through to the
        // other checks.
        if (Vector3::Dot(c->GetMoveDirection().normalized(), finish->GetFinishDirection()) > 0) {
            c->OnLapFinished(finish);
            return;
        }
    }
    if (Coin* coin = On<Coin>(o)) {
        // Computer racers run through coins without collecting them, so the coin stays for the
        // player.
        if (!c->isAIPlayer) {
            c->UpdateCointCount();
            coin->PoolCoin();
            return;
        }
    }
    if (DirectionCheck* check = On<DirectionCheck>(o)) {
        // A marker that already matches the heading changes nothing, and a racer on a zipline
        // keeps the zipline's direction.
        if (c->GetMoveDirection() != check->MoveDirection && s != PlayerState::OnZipline) {
            c->SetMoveDirection(check->MoveDirection);
            return;
        }
    }
    if (Trampoline* pad = On<Trampoline>(o)) {
        // IsJumped is true once more than 0.1 s has passed since the last jump stamp.
        // TrampolineJump renews the stamp, so touching the pad again straight away does not launch
        // twice.
        if (c->IsJumped()) {
            if (pad->disabledXVelocity) {
                // The order matters: the velocity is cleared before the launch impulse below,
                // which would otherwise be lost. OnAir is set before DisableMoveForce, whose
                // routine holds the run force off until the racer has left that state.
                c->SetMoveDirection(pad->GetMoveDirection());
                c->UpdateState(PlayerState::OnAir);
                c->ResetVelocity();
                c->DisableMoveForce();
            }
            c->TrampolineJump(pad->GetJumpDirection());
            return;
        }
    }
    if (ForceArea* area = On<ForceArea>(o)) {
        area->ApplyAreaForce(c);
        return;
    }
    if (BreakForce* kick = On<BreakForce>(o)) {
        c->AddForce(kick->GetBreakDirection(), engine::ForceMode::VelocityChange);
        return;
    }
    if (PolePlatform* pole = On<PolePlatform>(o)) {
        // The state test keeps a second contact from restarting the ride in progress; the same
        // test guards the other rides.
        if (s != PlayerState::OnPole) {
            if (PoleControl* pc = poleControl.Get()) pc->StartPole(pole);
            return;
        }
    }
    if (Rope* rope = On<Rope>(o)) {
        if (s != PlayerState::OnRope) {
            // The contact may be with any part of the rope, so the rope itself picks the piece
            // nearest the racer.
            if (RopeControl* rc = ropeControl.Get()) rc->StartRope(rope->GetClosestRope(c));
            return;
        }
    }
    // An exit marker matters only to a racer on that ride; others pass through it.
    if (On<RopeExit>(o) && s == PlayerState::OnRope) {
        if (RopeControl* rc = ropeControl.Get()) rc->ExitRope();
        return;
    }
    if (On<LadderExit>(o) && s == PlayerState::OnLadder) {
        if (LadderControl* lc = ladderControl.Get()) lc->ExitLadder();
        return;
    }
    if (Teleport* tp = On<Teleport>(o)) {
        tp->TeleportPlayer(c);
        return;
    }
    if (SpeedArea* area = On<SpeedArea>(o)) {
        c->UpdateSpeedMultiplier(area->GetSpeedMultiplier());
        return;
    }
    if (AirBootsPlatform* boots = On<AirBootsPlatform>(o)) {
        if (s != PlayerState::OnAirBoots)
            if (AirBootsControl* ac = airBootsControl.Get()) ac->StartAirBoots(boots);
    }
}

// Runs repeatedly while the contact lasts, so each ride is guarded by its state: without that, it
// would be started anew at every call.
void CollisionManager::OnTriggerStay(engine::Collider* other) {
    Controller* c = controller.Get();
    engine::Object* o = other ? other->gameObject() : nullptr;
    if (!c || !o || !c->isGamePlaying) return;
    const PlayerState s = c->GetState();
    if (Zipline* z = On<Zipline>(o)) {
        if (s != PlayerState::OnZipline) {
            if (ZiplineControl* zc = ziplineControl.Get()) zc->StartZipline(z);
            return;
        }
    }
    if (LadderPlatform* l = On<LadderPlatform>(o)) {
        if (s != PlayerState::OnLadder) {
            if (LadderControl* lc = ladderControl.Get()) lc->StartLadder(l);
            return;
        }
    }
    if (Swing* sw = On<Swing>(o)) {
        if (s != PlayerState::OnSwing) {
            // The swing is told first, then the racer's control attaches to it.
            sw->StartSwing();
            if (SwingControl* sc = swingControl.Get()) sc->StartSwing(sw);
            return;
        }
    }
    if (ForceArea* area = On<ForceArea>(o)) {
        area->ApplyAreaForce(c);
        return;
    }
    // A racer that grabs the rope while already inside the exit trigger gets no new enter contact,
    // so the exit is tested here as well.
    if (On<RopeExit>(o) && s == PlayerState::OnRope)
        if (RopeControl* rc = ropeControl.Get()) rc->ExitRope();
}

void CollisionManager::OnCollisionEnter(const engine::Collision& collision) {
    Controller* c = controller.Get();
    if (!c || !c->isGamePlaying) return;
    engine::Object* o = collision.gameObject;
    if (FlipPlatform* flip = On<FlipPlatform>(o)) {
        // The factor is multiplied in here and its inverse on leaving: a speed of 1 on a platform
        // of factor 2 becomes 2, then 2 * 0.5 = 1 again.
        if (UsableFactor(flip->GetSpeedMultipler()))
            c->UpdateSpeedMultiplier(flip->GetSpeedMultipler());
        else
            engine::Log::Warning("flip platform '" + o->name + "' has a speed factor of 0; ignored");
        return;
    }
    if (Ramp* ramp = On<Ramp>(o)) {
        // While the racer is on the ramp, further contacts leave its direction alone.
        if (c->GetState() != PlayerState::OnRamp) {
            engine::Log::Info("ramp OnCollisionEnter");
            c->SetMoveDirection(ramp->GetRampDirection());
        }
    }
}

void CollisionManager::OnCollisionExit(const engine::Collision& collision) {
    Controller* c = controller.Get();
    if (!c || !c->isGamePlaying) return;
    // The same test as on entry: a factor that was ignored there must not be divided out here.
    if (FlipPlatform* flip = On<FlipPlatform>(collision.gameObject))
        if (UsableFactor(flip->GetSpeedMultipler())) c->UpdateSpeedMultiplier(1.0f / flip->GetSpeedMultipler());
}
