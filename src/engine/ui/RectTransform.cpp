#include "engine/ui/RectTransform.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

REGISTER_COMPONENT(RectTransform);

namespace {
Rect CanvasRect() { return UiSystem::CanvasRect(); }

// The nearest rect above: the parent element's, or the canvas's.
const RectTransform* ParentRectTransform(const Object* o) {
    for (const Object* p = o->parent(); p; p = p->parent()) {
        if (p->GetComponent<Canvas>()) return nullptr;
        if (auto* rt = p->GetComponent<RectTransform>()) return rt;
    }
    return nullptr;
}

Rect ParentRect(const Object* o) {
    const RectTransform* p = ParentRectTransform(o);
    return p ? p->rect() : CanvasRect();
}
}  // namespace

Rect RectTransform::rect() const {
    // A canvas's own rect is the whole canvas, whatever its fields say.
    if (gameObject()->GetComponent<Canvas>()) return CanvasRect();
    Rect pr = ParentRect(gameObject());
    float ax0 = pr.x + pr.width * anchorMin.x, ax1 = pr.x + pr.width * anchorMax.x;
    float ay0 = pr.y + pr.height * anchorMin.y, ay1 = pr.y + pr.height * anchorMax.y;
    float w = (ax1 - ax0) + sizeDelta.x, h = (ay1 - ay0) + sizeDelta.y;
    // The pivot sits at the anchor reference point plus the anchored position.
    float refX = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    float refY = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    return {refX - w * pivot.x, refY - h * pivot.y, w, h};
}

Vector2 RectTransform::size() const {
    if (gameObject()->GetComponent<Canvas>()) return {CanvasRect().width, CanvasRect().height};
    const RectTransform* p = ParentRectTransform(gameObject());
    Vector2 ps = p ? p->size() : Vector2(CanvasRect().width, CanvasRect().height);
    return {ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x, ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

Vector2 RectTransform::offsetMin() const {
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}
Vector2 RectTransform::offsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}
void RectTransform::SetOffsets(Vector2 mn, Vector2 mx) {
    sizeDelta = {mx.x - mn.x, mx.y - mn.y};
    anchoredPosition = {mn.x + sizeDelta.x * pivot.x, mn.y + sizeDelta.y * pivot.y};
}

}  // namespace engine::ui
