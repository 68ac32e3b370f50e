#pragma once
// A ladder: a straight rail from its start object to its finish object, with a trigger along it.
// Racers below the rail climb it toward the finish end at their speed times the ladder's factor.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/props/PlatformBase.h"

class LadderPlatform : public PlatformBase {
public:
    engine::Handle<engine::Object> startPosition;
    engine::Handle<engine::Object> finishPosition;
    float ladderMultiplier = 0;

    template <class V>
    void Fields(V& v) {
        BaseFields(v);
        v("startPosition", startPosition);
        v("finishPosition", finishPosition);
        v("ladderMultiplier", ladderMultiplier);
    }

    // The projection of a point on the rail line in the course plane, not limited to the ends,
    // based on the start end with its own depth.
    engine::Vector3 GetClosestPoint(const engine::Vector3& point) const;
    // Start to finish, normalised; the depth component is kept.
    engine::Vector3 GetLadderDirection() const;
    float GetLadderMultiplier() const { return ladderMultiplier; }
    // Why this ladder cannot carry a racer (no ends, ends in one point, a factor that cannot be
    // applied and divided back out), or nullptr when it can.
    const char* Fault() const;
    // Bad level data is reported once per ladder, not at every step a racer spends in it.
    bool ReportFaultOnce();

private:
    bool reported = false;
    engine::Vector3 StartPoint() const;
    engine::Vector3 FinishPoint() const;
};
