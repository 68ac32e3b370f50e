/*
 * Makes sure the UI system is installed when a canvas awakes, and registers the canvas.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/detail/Registered.h"

namespace engine::ui {

REGISTER_COMPONENT(Canvas);

void Canvas::Awake() {
    UiSystem::EnsureInstalled();
    detail::Registered<Canvas>().emplace_back(this);
}

}  // namespace engine::ui
