#pragma once
// A UI element that runs its listeners when clicked: pressed and released over it. While it cannot
// act (switched off itself or by a canvas group) its graphic shows the disabled tint.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine::ui {

class Graphic;

class Button : public Component {
public:
    bool interactable = true;
    Handle<Graphic> targetGraphic;  // the tinted graphic; empty: the graphic on the button's object
    Color normalColor = Color::white();
    Color disabledColor{0.6f, 0.6f, 0.6f, 1};  // multiplies the graphic's red, green and blue
    Event<> onClick;
    template <class V>
    void Fields(V& v) {
        v("interactable", interactable); v("targetGraphic", targetGraphic);
        v("normalColor", normalColor); v("disabledColor", disabledColor);
    }
    void Awake() override;
    void AddListener(std::function<void()> fn) { onClick.Subscribe(std::move(fn)); }
    void RemoveAllListeners() { onClick.Clear(); }
    // Whether a click would act now: on, active, and no canvas group above switches it off.
    bool IsInteractable() const;
    // Runs the listeners if the button can act (the pointer route calls it on release).
    void Click();
    // Writes the tint for the current state into the graphic's colour (the layout pass calls it).
    void ApplyTint();

private:
    Graphic* Target() const;
    Color baseColor;     // the graphic's own colour, untinted
    Color written;       // what the tint last wrote, to notice the colour being set from outside
    bool tracking = false;
};

}  // namespace engine::ui
