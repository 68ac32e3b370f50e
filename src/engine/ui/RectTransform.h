#pragma once
// Where a UI element sits: anchors, pivot and size relative to its parent's rect.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{}, sizeDelta{100, 100};
    template <class V>
    void Fields(V& v) {
        v("anchorMin", anchorMin); v("anchorMax", anchorMax); v("pivot", pivot);
        v("anchoredPosition", anchoredPosition); v("sizeDelta", sizeDelta);
    }
    void Awake() override;
    // The rect in canvas units (canvas centred at 0,0), computed from the parents' rects.
    Rect rect() const;
    // The width and height alone: the parent's size spanned by the anchors plus sizeDelta.
    Vector2 size() const;
    float width() const { return size().x; }
    float height() const { return size().y; }
    void SetSize(float w, float h) { sizeDelta = {w, h}; }
    // Corner offsets from the anchors (offsetMin = bottom-left, offsetMax = top-right).
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsets(Vector2 min, Vector2 max);

    // Starts a new frame for the links the rects follow (the UI systems call it once a frame).
    static void NewLinkFrame();

private:
    // The rect above this one (or the canvas), looked up again every frame or when the parent
    // changes: rects are read many times a frame and the lookup walks the components.
    const RectTransform* ParentLink() const;
    mutable Handle<RectTransform> linkedRect;
    mutable Handle<Object> linkedParent;
    mutable uint64_t linkFrame = 0;
    mutable bool selfIsCanvas = false;
    mutable bool linkedToRect = false;
};

}  // namespace engine::ui
