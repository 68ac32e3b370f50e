/*
 * Registers the WorldText label class with the engine's component registry.
 */
#include "engine/ui/WorldText.h"

#include "engine/core/ComponentRegistry.h"

namespace engine::ui {

REGISTER_COMPONENT(WorldText);

}  // namespace engine::ui
