/*
 * Works out the speed factor of a slide: the plain power, or that power scaled by the share of the
 * slide still ahead. Missing or coinciding ends fall back on the plain power.
 */
#include "game/props/SlidePlatform.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

REGISTER_COMPONENT(SlidePlatform);

float SlidePlatform::GetSlidePower(const engine::Vector3& point) const {
    if (!useDistancePower) return slideSpeedPower;
    engine::Object* start = distanceStartTransform.Get();
    engine::Object* finish = distanceFinishTransform.Get();
    if (!start || !finish) {
        engine::Log::Warning("slide '" + name() + "': distance ends missing; plain slide power used");
        return slideSpeedPower;
    }
    engine::Vector3 f = finish->transform().position();
    float length = engine::Vector3::Distance(f, start->transform().position());
    if (length < 1e-4f) {
        engine::Log::Warning("slide '" + name() + "': distance ends coincide; plain slide power used");
        return slideSpeedPower;
    }
    float d = engine::Vector3::Distance(f, point);
    // Clamped to between 0 and 1. A point 5 from the finish of a slide 20 long gives 0.25; with
    // power 2 and distancePower 3 the result is 1.5.
    float ratio = engine::Mathf::Clamp(d, 0.0f, length) / length;
    engine::Log::Info(engine::FormatFloat(ratio));
    return ratio * slideSpeedPower * distancePower;
}
