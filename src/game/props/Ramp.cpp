#include "game/props/Ramp.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

REGISTER_COMPONENT(Ramp);

void Ramp::CalculateRampDirection() {
    float a = transform().localEulerAngles().z;
    if (a > 180.0f) a -= 360.0f;
    float slope = std::fabs(std::tan(std::fabs(a) * engine::Mathf::Deg2Rad));
    if (!std::isfinite(slope) || slope > 1000.0f) {
        // A vertical ramp has no run direction along it; keep the racer level.
        engine::Log::Warning("ramp '" + name() + "': tilt " + engine::FormatFloat(a) + " is too steep; treated as flat");
        slope = 0;
    }
    rampDirection = {a > 0 ? 1.0f : -1.0f, slope, 0};
}
