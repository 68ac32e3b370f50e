#pragma once
// A button that holds an on/off state: each click flips it and tells the listeners the new value.
// The check graphic is shown while on.
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"

namespace engine::ui {

class Toggle : public Button {
public:
    bool isOn = false;
    Handle<Graphic> graphic;  // the check mark; its object is active exactly while on
    Event<bool> onValueChanged;
    template <class V>
    void Fields(V& v) {
        Button::Fields(v);
        v("isOn", isOn); v("graphic", graphic);
    }
    void Awake() override;
    // Sets the state; the listeners hear it only when it changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

private:
    void ShowState();
};

}  // namespace engine::ui
