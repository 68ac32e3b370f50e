/*
 * Flips its state on the button's click event and shows or hides the check graphic to match.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

REGISTER_COMPONENT(Toggle);

void Toggle::Awake() {
    Button::Awake();
    onClick.Subscribe(this, [this] { SetIsOn(!isOn); });
    ShowState();
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    ShowState();
}

// The toggle's own object is left active, since an inactive button ignores clicks.
void Toggle::ShowState() {
    if (Graphic* g = graphic.Get())
        if (Object* o = g->gameObject(); o && o != gameObject()) o->SetActive(isOn);
}

}  // namespace engine::ui
