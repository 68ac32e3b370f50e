#include "engine/ui/Canvas.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

REGISTER_COMPONENT(Canvas);

void Canvas::Awake() { UiSystem::EnsureInstalled(); }

}  // namespace engine::ui
