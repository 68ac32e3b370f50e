/*
 * Registers the Background component, whose fields and defaults live in its header.
 */
#include "engine/render/Background.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {

REGISTER_COMPONENT(Background);

}  // namespace engine
