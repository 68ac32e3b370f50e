/*
 * Hands a racer the area's run and jump factors once both are found to be finite and not 0. A bad
 * area leaves the racer untouched.
 */
#include "game/props/ForceArea.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "game/racers/Controller.h"

REGISTER_COMPONENT(ForceArea);

void ForceArea::ApplyAreaForce(Controller* racer) {
    if (!racer) return;
    // Negative factors pass, so -1 and 2 are usable, while a 0, NaN or infinity in either one
    // skips the whole area.
    bool usable = std::isfinite(speedMultiplier) && std::isfinite(jumpMultiplier) && speedMultiplier != 0 &&
                  jumpMultiplier != 0;
    if (!usable) {
        // Touched every step while inside: say it once per area.
        if (!warned)
            engine::Log::Warning("force area '" + name() + "' skipped: its factors must not be 0 (speed " +
                                 engine::FormatFloat(speedMultiplier) + ", jump " + engine::FormatFloat(jumpMultiplier) + ")");
        warned = true;
        return;
    }
    racer->ApplyAreaForce(speedMultiplier, jumpMultiplier, disableWallDirection);
}
