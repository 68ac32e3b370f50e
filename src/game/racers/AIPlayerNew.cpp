/*
 * Turns marker contacts into jump presses in two stages. EnterMarker reads the marker's
 * TriggerInfo, rolls the chances and leaves its decision in onUpdate, the climb and double-jump
 * flags and the two countdowns. MyUpdate then runs those countdowns down and presses jump on the
 * Controller, scheduling SecondJump when a double jump was chosen. ExitMarker ends a climb, but
 * lets an ordinary armed jump go ahead.
 */
#include "game/racers/AIPlayerNew.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/flow/GameManager.h"
#include "game/racers/Controller.h"
#include "game/racers/TriggerInfo.h"

REGISTER_COMPONENT(AIPlayerNew);

namespace {
float Lerp(float lo, float hi, float u) { return lo + (hi - lo) * u; }
// Swing markers arm again only after this long untouched.
constexpr float kSwingRearmSeconds = 10.0f;
}  // namespace

float AIPlayerNew::Between(float x, float y) {
    const float lo = std::min(x, y), hi = std::max(x, y);
    return lo + (hi - lo) * engine::Random::Value();
}

// The slot fills the high 32 bits and the generation the low ones: slot 3, generation 2 gives
// 0x0000000300000002. A new generation in the same slot thus makes a different key.
uint64_t AIPlayerNew::Identity(const engine::Object* o) {
    return (static_cast<uint64_t>(o->HandleSlot()) << 32) | o->HandleGeneration();
}

// Without a game manager the index is 0, which matches none of the per-map adjustments below.
int AIPlayerNew::MapIndex() const {
    GameManager* gm = GameManager::Instance.Get();
    return gm ? gm->GetCurrentLevelID() : 0;
}

void AIPlayerNew::Start() {
    controller = GetComponent<Controller>();
    // The callback captures this, so OnDestroy has to unsubscribe before the component is gone.
    GameManager::GameStartedEvent.Subscribe(this, [this](Level*) { ResetMarkerState(); });
    if (Controller* c = controller.Get()) c->SetDoubleJump(false);
    isDebug = false;
}

void AIPlayerNew::OnDestroy() { GameManager::GameStartedEvent.UnsubscribeAll(this); }

void AIPlayerNew::SetAIHardnessLevel(float level) {
    if (level < 0 || level > 100) {
        engine::Log::Warning("limit exceeded: " + engine::FormatFloat(level));
        level = level < 0 ? 0 : 100;
    }
    hardnessLevel = level;
}

void AIPlayerNew::ResetMarkerState() {
    isClimbingUp = false;
    onUpdate = false;
    isDoubleJumpActive = false;
}

// ---------------------------------------------------------------- delays and chances

float AIPlayerNew::GetDelayedJumpDelay() const {
    const float h = hardnessLevel;
    float lo = reactionDelayMin, hi = reactionDelayMax;
    if (MapIndex() == 24) lo *= 0.4f, hi *= 0.4f;
    // The delay lies between the values for h and for h + 30, capped at 100. With h = 40 and a
    // range of 0 to 0.4 these are 0.24 and 0.12 seconds; on map 24 they shrink to 0.096 and 0.048.
    return Between(Lerp(lo, hi, (100 - h) / 100), Lerp(lo, hi, (100 - std::min(h + 30, 100.0f)) / 100));
}

float AIPlayerNew::GetSwingReleaseDelay() const {
    const float h = hardnessLevel;
    return Between(Lerp(reactionDelayMin, reactionDelayMax, (100 - h) / 100),
                   Lerp(reactionDelayMin, reactionDelayMax, (100 - std::min(h + 30, 100.0f)) / 100));
}

float AIPlayerNew::GetClimbJumpDelay() const {
    const float h = hardnessLevel;
    float lo = climbDelayMin, hi = climbDelayMax;
    const int map = MapIndex();
    if (map == 21 || map == 22) lo *= 0.5f, hi *= 0.5f;
    else if (map == 19) lo *= 0.8f, hi *= 0.8f;
    return Between(Lerp(lo, hi, (100 - h) / 100), Lerp(lo, hi, (100 - std::min(h + 30, 100.0f)) / 100));
}

float AIPlayerNew::GetFirstJumpDelay() const {
    const float h = hardnessLevel;
    return Between(Lerp(0, 0.1f, (100 - h) / 100), Lerp(0, 0.1f, (100 - std::min(h + 30, 100.0f)) / 100));
}

float AIPlayerNew::GetMinDelay() const {
    const float h = hardnessLevel;
    return Between(Lerp(0, 0.1f, (100 - h) / 100), Lerp(0, 0.1f, (100 - std::min(h, 100.0f)) / 100));
}

float AIPlayerNew::GetSecondJumpDelay() const {
    const float h = hardnessLevel;
    float lo = secondJumpDelayMin, hi = secondJumpDelayMax;
    const int map = MapIndex();
    if (map == 18 || map == 26) lo += 0.5f, hi += 0.5f;
    else if (map == 29) hi += 0.3f;
    // Runs the other way from the reaction delays: a higher level waits longer between the
    // presses. With h = 40 and a range of 0.3 to 0.6 the wait is 0.42 to 0.51 seconds, and on maps
    // 18 and 26 half a second more.
    return Between(Lerp(lo, hi, h / 100), Lerp(lo, hi, std::min(h + 30, 100.0f) / 100));
}

// True means the needless jump is made; at level 100 no draw is high enough.
bool AIPlayerNew::TakesOptionalJump() const { return hardnessLevel < engine::Random::Int(0, 100); }

// The 30 point bonus makes this certain from level 70 up, since the draw less 30 is at most 70.
bool AIPlayerNew::TakesBestWay() const { return hardnessLevel >= engine::Random::Int(0, 100) - 30; }

bool AIPlayerNew::WantsDoubleJump(bool markerIsOptional) const {
    // Past map 14 a double jump that is not optional is made without a roll.
    if (!markerIsOptional && MapIndex() > 14) return true;
    return hardnessLevel >= engine::Random::Int(0, 100);
}

bool AIPlayerNew::TakesTrapJump() const {
    Controller* c = controller.Get();
    // Traps can only catch a racer whose lap count is still 0.
    if (c && c->GetLapCount() != 0) return false;
    return hardnessLevel < engine::Random::Int(0, 99);
}

// ---------------------------------------------------------------- markers

void AIPlayerNew::OnTriggerEnter(engine::Collider* other) {
    engine::Object* o = other ? other->gameObject() : nullptr;
    if (o && o->layer == kMarkerLayer) EnterMarker(o);
}

void AIPlayerNew::OnTriggerExit(engine::Collider* other) {
    engine::Object* o = other ? other->gameObject() : nullptr;
    if (isDebug && o) engine::Log::Info("on trigger exit: " + o->name);
    if (o && o->layer == kMarkerLayer) ExitMarker(o);
}

void AIPlayerNew::EnterMarker(engine::Object* marker) {
    if (!marker) return;
    if (isDebug) engine::Log::Info("on trigger enter: " + marker->name);
    perfectClimb = false;
    // The latest marker entered becomes the owner of the armed state; ExitMarker compares against
    // it.
    currentMarker = marker;
    TriggerInfo* info = marker->GetComponent<TriggerInfo>();
    if (!info) {
        reactionFreezeTime = 0;
        onUpdate = true;
        return;
    }
    if (info->isSwing) {
        const float now = engine::Time::timeSinceLevelLoad;
        // try_emplace leaves an existing entry alone, so it->second is still the previous touch
        // when the gap is measured.
        auto [it, fresh] = swingMarkerTimes.try_emplace(Identity(marker), now);
        if (fresh || now - it->second > kSwingRearmSeconds) {
            onUpdate = true;
            reactionFreezeTime = GetSwingReleaseDelay();
        }
        // Refreshed even when the marker did not arm, so the quiet time counts from the last
        // touch. Touches at 5, 12 and 20 seconds arm only the first time; one at 31 arms again,
        // after a gap of 11.
        it->second = now;
        return;
    }
    // Whether to jump here at all: optional and best-way markers are chance rolls.
    onUpdate = info->isOptional ? TakesOptionalJump() : true;
    // Replaces the optional roll, so a marker with both flags follows the best-way chance alone.
    if (info->isBestWay) onUpdate = TakesBestWay();
    // When to press, and whether this jump is a climb.
    if (info->isDelayedJump) reactionFreezeTime = GetDelayedJumpDelay();
    isClimbingUp = info->isClimbingUp;
    // A double jump is a roll of its own with its own first-press delay; a best-way double jump is always taken.
    bool doubleChosen = false;
    if (info->isDoubleJump && WantsDoubleJump(info->isOptional)) {
        reactionFreezeTime = info->suddenFirstJumpWhenDoubleJump ? Between(0, 0.05f) : GetFirstJumpDelay();
        onUpdate = true;
        doubleChosen = true;
    }
    isDoubleJumpActive = doubleChosen || (info->isBestWay && info->isDoubleJump);
    // A climb waits before its press, except a perfect one.
    if (isClimbingUp) {
        if (info->isPerfectClimbingUp) {
            climbingReactionFreezeTime = 0;
            perfectClimb = true;
        } else {
            climbingReactionFreezeTime = GetClimbJumpDelay();
        }
    }
    // Last overrides: a declined optional double jump still jumps once, a trap decides alone,
    // and any armed marker may ask for the short minimum delay.
    if (info->isDoubleJump && info->isOptional && !doubleChosen) onUpdate = true;
    // Must come after the jump choices above, because it overrides them, even a double jump
    // already chosen.
    if (info->isTrap) onUpdate = TakesTrapJump();
    // Needs the final onUpdate, and replaces any delay picked earlier.
    if (onUpdate && info->isMinDelayed) reactionFreezeTime = GetMinDelay();
}

void AIPlayerNew::ExitMarker(engine::Object* marker) {
    // With overlapping markers the racer can enter B before leaving A; A's late exit must not
    // cancel what B armed.
    if (!marker || marker != currentMarker.Get()) return;
    if (isDebug) engine::Log::Info("on trigger exit: " + marker->name);
    // An ordinary jump still waiting is not dropped: with the delay at zero, the next decision
    // step tries it.
    reactionFreezeTime = 0;
    if (isClimbingUp) onUpdate = false;
    isClimbingUp = false;
}

// ---------------------------------------------------------------- decisions

void AIPlayerNew::MyUpdate() {
    ++updates;
    if (!onUpdate) return;
    Controller* c = controller.Get();
    if (!c) return;
    const float dt = engine::Time::deltaTime;
    reactionFreezeTime -= dt;
    if (reactionFreezeTime > 0) return;
    if (isClimbingUp) {
        // The climb delay runs only while a jump is possible, so time spent unable to jump does
        // not use it up.
        if (c->CanJump()) climbingReactionFreezeTime -= dt;
        if (climbingReactionFreezeTime <= 0 && c->Jump()) {
            // onUpdate stays set, so climbing presses repeat until the marker is left, each after
            // this short pause and a new climb delay.
            reactionFreezeTime = 0.03f;
            climbingReactionFreezeTime = perfectClimb ? 0 : GetClimbJumpDelay();
        }
        return;
    }
    if (!c->Jump()) return;  // refused (in the air, no jump left): tried again next step
    if (isDoubleJumpActive) {
        // Enabled only after the first press has been accepted, and left on until SecondJump has
        // made its own.
        c->SetDoubleJump(true);
        Invoke([this] { SecondJump(); }, GetSecondJumpDelay());
    }
    onUpdate = false;
}

void AIPlayerNew::SecondJump() {
    Controller* c = controller.Get();
    if (!c) return;
    c->Jump();
    // Switched off even if the second press was refused, so the permission does not carry over to
    // a later jump.
    c->SetDoubleJump(false);
}
