/*
 * Turns marker triggers into timed taps for the player's racer. Entering a marker only records a
 * plan; Update carries it out frame by frame, and Tap queues the input. Climbing comes first, then
 * the armed tap, then the second tap of a double jump, so only one of them advances in a frame.
 * The latest marker replaces the earlier plan, and the plan is dropped whenever play stops.
 */
#include "app/Autoplay.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/flow/GameManager.h"
#include "game/racers/AIPlayerNew.h"
#include "game/racers/Controller.h"
#include "game/racers/TriggerInfo.h"

REGISTER_COMPONENT(Autoplay);

Autoplay* Autoplay::Install() {
    Controller* player = nullptr;
    if (GameManager* gm = GameManager::Instance.Get())
        for (auto& h : gm->players)
            if (Controller* c = h.Get(); c && !c->GetComponent<AIPlayerNew>()) {
                player = c;
                break;
            }
    if (!player)
        for (Controller* c : engine::Engine::FindObjectsOfType<Controller>(true))
            if (!c->GetComponent<AIPlayerNew>()) {
                player = c;
                break;
            }
    if (!player) return nullptr;
    // Calling Install again returns the same component, so the racer never gets two sets of taps.
    if (Autoplay* existing = player->GetComponent<Autoplay>()) return existing;
    return player->gameObject()->AddComponent<Autoplay>();
}

void Autoplay::Awake() { racer = GetComponent<Controller>(); }

void Autoplay::Disarm() {
    armed = false;
    climbing = false;
    secondTapIn = -1;
    marker = nullptr;
}

void Autoplay::Tap() {
    engine::Input::QueueTap({engine::Screen::width * 0.5f, engine::Screen::height * 0.5f});
    lastTap = engine::Time::time;
    ++taps;
}

// Every path past the first check sets armed anew, so nothing armed by an earlier marker remains.
void Autoplay::OnTriggerEnter(engine::Collider* other) {
    engine::Object* o = other ? other->gameObject() : nullptr;
    Controller* c = racer.Get();
    if (!o || o->layer != AIPlayerNew::kMarkerLayer || !c || !c->isGamePlaying) return;
    marker = o;
    climbing = false;
    secondTapIn = -1;
    TriggerInfo* info = o->GetComponent<TriggerInfo>();
    if (!info) {
        armed = true;
        tapIn = 0;
        return;
    }
    // A good player never springs a trap and skips the jumps that only may be taken.
    if (!careless && (info->isTrap || (info->isOptional && !info->isBestWay))) {
        armed = false;
        return;
    }
    if (careless && info->isBestWay) {
        armed = false;
        return;
    }
    armed = true;
    tapIn = info->isDelayedJump ? delayedJumpSeconds : 0.0f;
    if (info->isClimbingUp) climbing = true;
    if (info->isDoubleJump && !careless) secondTapIn = secondTapSeconds;
}

void Autoplay::OnTriggerExit(engine::Collider* other) {
    engine::Object* o = other ? other->gameObject() : nullptr;
    // When markers overlap, leaving the older one must not cancel the newer one's plan.
    if (!o || o != marker.Get()) return;
    // A climb ends with its marker; a single armed tap still comes.
    if (climbing) Disarm();
}

void Autoplay::Update() {
    Controller* c = racer.Get();
    if (!c || !c->isGamePlaying) {
        Disarm();
        return;
    }
    const float dt = engine::Time::deltaTime;
    const PlayerState s = c->GetState();
    if (climbing) {
        // Press whenever the racer stands or hangs on a wall, never in mid-air.
        const bool canPress = s == PlayerState::OnGround || s == PlayerState::ClimbingUp || s == PlayerState::ClimbingDown;
        // At 60 frames a second, 0.12 s means a press every 8th frame. lastTap starts far in the
        // past, so the first press need not wait.
        if (canPress && engine::Time::time - lastTap >= (careless ? carelessClimbTapInterval : climbTapInterval)) Tap();
        return;
    }
    if (armed) {
        tapIn -= dt;
        // A single press waits for footing: a tap in mid-air (falling into a pit, say) would spend
        // the air jump at the wrong moment.
        const bool footing = s == PlayerState::OnGround || s == PlayerState::ClimbingUp || s == PlayerState::ClimbingDown;
        // tapIn keeps falling while the racer lacks footing, so the tap comes on the first frame
        // that allows it. A double jump's first tap does not wait. The last test depends on the
        // order of PlayerState's values.
        if (tapIn <= 0 && (footing || secondTapIn >= 0 || s > PlayerState::ClimbingDown)) {
            Tap();
            armed = false;
        }
        return;
    }
    // The countdown starts only after the first tap has cleared armed. Dropping below 0 both fires
    // the tap and marks it as spent.
    if (secondTapIn >= 0) {
        secondTapIn -= dt;
        if (secondTapIn < 0) Tap();
    }
}
