/*
 * Registers Text as a component, with its fields defined in headers.
 */
#include "engine/ui/Text.h"

#include "engine/core/ComponentRegistry.h"

namespace engine::ui {

REGISTER_COMPONENT(Text);

}  // namespace engine::ui
