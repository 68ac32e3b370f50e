#include "engine/ui/Button.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/CanvasGroup.h"

namespace engine::ui {

REGISTER_COMPONENT(Button);

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    if (!EffectiveGroup(gameObject()).interactable) return;
    onClick.Invoke();
}

}  // namespace engine::ui
