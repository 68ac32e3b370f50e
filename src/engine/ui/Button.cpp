/*
 * Runs click listeners only while the button can act, and multiplies a tint for that state into
 * the target graphic's colour. ApplyTint compares the graphic with what it last wrote; a
 * difference means the colour was set elsewhere, and it becomes the new untinted base.
 */
#include "engine/ui/Button.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/detail/Registered.h"

namespace engine::ui {

REGISTER_COMPONENT(Button);

void Button::Awake() {
    UiSystem::EnsureInstalled();
    detail::Registered<Button>().emplace_back(this);
}

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && EffectiveGroup(gameObject()).interactable;
}

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

Graphic* Button::Target() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

void Button::ApplyTint() {
    Graphic* g = Target();
    if (!g) return;
    const Color now = g->color;
    // Only red, green and blue are tinted; alpha belongs to whoever fades the graphic.
    if (!tracking || now.r != written.r || now.g != written.g || now.b != written.b) {
        baseColor = now;
        tracking = true;
    }
    const Color tint = IsInteractable() ? normalColor : disabledColor;
    // Starting from the base keeps repeated passes from darkening the graphic: red 0.5 under tint
    // 0.6 stays 0.3.
    written = {baseColor.r * tint.r, baseColor.g * tint.g, baseColor.b * tint.b, now.a};
    g->color = written;
}

}  // namespace engine::ui
