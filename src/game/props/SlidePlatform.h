#pragma once
// A slope the racer slides down, faster than it runs; exitDirection is the way down.
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/props/PlatformBase.h"

class SlidePlatform : public PlatformBase {
public:
    float slideSpeedPower = 0;
    bool useDistancePower = false;
    float distancePower = 1;
    engine::Handle<engine::Object> distanceStartTransform;
    engine::Handle<engine::Object> distanceFinishTransform;
    float enterRange = 0.5f;
    std::vector<engine::Vector3> jumpPath;
    bool simulationEnabled = false;

    template <class V>
    void Fields(V& v) {
        BaseFields(v);
        v("slideSpeedPower", slideSpeedPower);
        v("useDistancePower", useDistancePower);
        v("distancePower", distancePower);
        v("distanceStartTransform", distanceStartTransform);
        v("distanceFinishTransform", distanceFinishTransform);
        v("enterRange", enterRange);
        v("jumpPath", jumpPath);
        v("simulationEnabled", simulationEnabled);
    }
    // The speed factor for a racer that starts sliding at point: the more of the slide is left,
    // the bigger it is in the distance form.
    float GetSlidePower(const engine::Vector3& point) const;
};
