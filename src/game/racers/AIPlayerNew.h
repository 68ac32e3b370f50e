#pragma once
// A computer racer's jump decisions. It never looks at the course: the level's AI markers (triggers
// on layer 11 carrying a TriggerInfo) say where a jump is wanted; entering one arms a press after a
// reaction delay, and the racer's own update counts it down here and presses jump. One number,
// hardnessLevel (0..100), makes reactions shorter, needless jumps rarer and double jumps likelier.
#include <cstdint>
#include <map>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

class Controller;
class TriggerInfo;

class AIPlayerNew : public engine::Component {
public:
    static constexpr int kMarkerLayer = 11;

    float reactionFreezeTime = 0;
    float climbingReactionFreezeTime = 0;
    engine::Handle<Controller> controller;
    bool onUpdate = false;
    engine::Handle<engine::Object> currentMarker;
    bool isDebug = false;
    bool isClimbingUp = false;
    bool isDoubleJumpActive = false;
    float hardnessLevel = 0;
    float climbDelayMin = 0, climbDelayMax = 0.5f;
    float reactionDelayMin = 0, reactionDelayMax = 0.4f;
    float secondJumpDelayMin = 0.3f, secondJumpDelayMax = 0.6f;
    // Last entry time of each swing marker, keyed by a never-reused identity of the marker.
    std::map<uint64_t, float> swingMarkerTimes;
    bool perfectClimb = false;
    int updates = 0;  // decision steps the racer handed over (diagnostics)

    template <class V>
    void Fields(V& v) { v("hardnessLevel", hardnessLevel); }

    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    // Clamped to 0..100 with the warning "limit exceeded: " + level.
    void SetAIHardnessLevel(float level);
    float GetHardnessLevel() const { return hardnessLevel; }
    // One decision step; the racer calls it every frame while it races.
    void MyUpdate();
    // The second press of a double jump; then the racer's double jump is off again.
    void SecondJump();
    void ResetMarkerState();

    // Marker handling, public so that a harness can feed markers without physics.
    void EnterMarker(engine::Object* marker);
    void ExitMarker(engine::Object* marker);

    // The delays, in seconds.
    float GetDelayedJumpDelay() const;
    float GetSwingReleaseDelay() const;
    float GetClimbJumpDelay() const;
    float GetFirstJumpDelay() const;
    float GetMinDelay() const;
    float GetSecondJumpDelay() const;
    // The chance rules; each draws a fresh random number.
    bool TakesOptionalJump() const;
    bool TakesBestWay() const;
    bool WantsDoubleJump(bool markerIsOptional) const;
    bool TakesTrapJump() const;

    // A uniform value between x and y, whichever is larger.
    static float Between(float x, float y);

private:
    int MapIndex() const;
    static uint64_t Identity(const engine::Object* o);
};
