/*
 * Registers SpriteRenderer with the component registry; its methods are inline.
 */
#include "engine/ui/SpriteRenderer.h"

#include "engine/core/ComponentRegistry.h"

namespace engine::ui {

REGISTER_COMPONENT(SpriteRenderer);

}  // namespace engine::ui
