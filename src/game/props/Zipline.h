#pragma once
// A straight rail between two ends; racers caught under it ride toward the finish end.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "game/props/PlatformBase.h"

class Zipline : public PlatformBase {
public:
    engine::Handle<engine::Object> startPosition;
    engine::Handle<engine::Object> finishPosition;
    // Must be positive: 0 would stop the racer on the rail and make the ride endless.
    float speedMultiplier = 0;
    // Drawing only: the trolley that runs along the cable over a riding racer.
    engine::Handle<engine::Object> handle;

    template <class V>
    void Fields(V& v) {
        BaseFields(v);
        v("startPosition", startPosition);
        v("finishPosition", finishPosition);
        v("speedMultiplier", speedMultiplier);
        v("handle", handle);
    }

    // The projection of a point on the rail line (depth ignored), not limited to the ends; the
    // result keeps the start object's depth.
    engine::Vector3 GetClosestPoint(const engine::Vector3& point) const;
    engine::Vector3 GetZiplineDirection() const;
    engine::Vector3 GetFinishPosition() const;
    float GetZiplineMultiplier() const { return speedMultiplier; }
    // Level-design aid: logs how long a ride over the whole rail takes at the default run speed.
    void CalculateFullTime() const;
    // Both ends present and apart, and a positive factor. A rail that is not is refused with one
    // log line per rail (the entry is asked again at every step).
    bool IsRideable() const;
    // Puts the drawn trolley on the rail over a point; nothing without a handle.
    void PlaceHandle(const engine::Vector3& over);

private:
    mutable bool reported = false;
};
