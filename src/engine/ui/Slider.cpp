/*
 * Turns a press or drag into a value and moves the fill and handle to match. A press starts the
 * drag, and Update follows the pointer until the button is released or the slider stops being
 * interactable. Both go through ValueAtPixel and SetValue, and each stored value passes through
 * Clean before ShowValue draws it.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

REGISTER_COMPONENT(Slider);

void Slider::Awake() {
    UiSystem::EnsureInstalled();
    // Data may give the ends either way round; the range runs from the smaller to the larger.
    if (!(minValue <= maxValue)) std::swap(minValue, maxValue);
    // The loaded value is corrected without telling the listeners.
    value = Clean(value);
    onPointerDown.Subscribe(this, [this] {
        if (!IsInteractable()) return;
        dragging = true;
        SetValue(ValueAtPixel(Input::mousePosition()));
    });
    ShowValue();
}

void Slider::Update() {
    if (!dragging) return;
    if (!Input::GetMouseButton(0) || !IsInteractable()) {
        dragging = false;
        return;
    }
    SetValue(ValueAtPixel(Input::mousePosition()));
}

bool Slider::IsInteractable() const {
    return interactable && isActiveAndEnabled() && EffectiveGroup(gameObject()).interactable;
}

float Slider::Clean(float v) const {
    if (std::isnan(v)) v = minValue;
    v = Mathf::Clamp(v, minValue, maxValue);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValue(float v) {
    const float clean = Clean(v);
    // Comparing the cleaned value keeps a drag within one whole-number step from notifying again.
    if (clean == value) return;
    SetValueWithoutNotify(clean);
    onValueChanged.Invoke(value);
}

void Slider::SetValueWithoutNotify(float v) {
    value = Clean(v);
    ShowValue();
}

float Slider::NormalizedValue() const {
    const float span = maxValue - minValue;
    return span > 0 ? Mathf::Clamp01((value - minValue) / span) : 0.0f;
}

float Slider::ValueAtPixel(Vector2 pixels) const {
    const Rect r = UiSystem::ScreenRectOf(gameObject());
    // With no width to measure along, the current value is returned and a press changes nothing.
    if (!(r.width > 0)) return value;
    // With x 100, width 200 and a range of 0 to 10, a pointer at 150 gives t = 0.25 and the value
    // 2.5; clamping holds a drag past either end at that end.
    const float t = Mathf::Clamp01((pixels.x - r.x) / r.width);
    return minValue + t * (maxValue - minValue);
}

void Slider::ShowValue() {
    const float t = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin = {0, fill->anchorMin.y};
        fill->anchorMax = {t, fill->anchorMax.y};
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->anchorMin = {t, handle->anchorMin.y};
        handle->anchorMax = {t, handle->anchorMax.y};
    }
}

}  // namespace engine::ui
