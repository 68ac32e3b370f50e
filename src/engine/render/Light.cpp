/*
 * Registers the Light component with the component registry; its data lives in the header.
 */
#include "engine/render/Light.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {

REGISTER_COMPONENT(Light);

}  // namespace engine
