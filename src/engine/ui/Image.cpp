#include "engine/ui/Image.h"

#include "engine/core/ComponentRegistry.h"

namespace engine::ui {

REGISTER_COMPONENT(Image);

}  // namespace engine::ui
