#pragma once
// A horizontal slider: a press on it, and dragging while the pointer stays down, sets the value from
// the pointer's position along its rect. The fill grows from the left to the value and the handle
// sits at it.
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/PointerDownHandler.h"

namespace engine::ui {

class RectTransform;

class Slider : public PointerDownHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    bool interactable = true;
    Handle<RectTransform> fillRect;    // stretched from the left edge to the value
    Handle<RectTransform> handleRect;  // anchored at the value
    Event<float> onValueChanged;
    template <class V>
    void Fields(V& v) {
        v("minValue", minValue); v("maxValue", maxValue); v("value", value); v("wholeNumbers", wholeNumbers);
        v("interactable", interactable); v("fillRect", fillRect); v("handleRect", handleRect);
    }
    void Awake() override;
    void Update() override;
    void OnDisable() override { dragging = false; }
    // Clamped to the range (and rounded for whole numbers); the listeners hear it only when it changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // Where the value lies in the range, 0..1.
    float NormalizedValue() const;
    // The value at a pointer position in window pixels (origin bottom-left).
    float ValueAtPixel(Vector2 pixels) const;
    bool IsInteractable() const;

private:
    float Clean(float v) const;
    void ShowValue();
    bool dragging = false;
};

}  // namespace engine::ui
