#include "engine/ui/RectTransform.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

REGISTER_COMPONENT(RectTransform);

namespace {
Rect CanvasRect() { return UiSystem::CanvasRect(); }
uint64_t linkFrameNow = 1;

// The nearest rect above: the parent element's, or null for the canvas's.
const RectTransform* FindParentRect(const Object* o) {
    for (const Object* p = o->parent(); p; p = p->parent()) {
        if (p->GetComponent<Canvas>()) return nullptr;
        if (auto* rt = p->GetComponent<RectTransform>()) return rt;
    }
    return nullptr;
}
}  // namespace

void RectTransform::NewLinkFrame() { ++linkFrameNow; }

// The UI systems start each frame's links; a tree without a canvas still needs them.
void RectTransform::Awake() { UiSystem::EnsureInstalled(); }

const RectTransform* RectTransform::ParentLink() const {
    const Object* o = gameObject();
    if (linkFrame != linkFrameNow || linkedParent.Get() != o->parent() || (linkedToRect && !linkedRect)) {
        selfIsCanvas = o->GetComponent<Canvas>() != nullptr;
        const RectTransform* p = FindParentRect(o);
        linkedRect = const_cast<RectTransform*>(p);
        linkedToRect = p != nullptr;
        linkedParent = o->parent();
        linkFrame = linkFrameNow;
    }
    return linkedRect.Get();
}

Rect RectTransform::rect() const {
    const RectTransform* parentRect = ParentLink();
    // A canvas's own rect is the whole canvas, whatever its fields say.
    if (selfIsCanvas) return CanvasRect();
    Rect pr = parentRect ? parentRect->rect() : CanvasRect();
    float ax0 = pr.x + pr.width * anchorMin.x, ax1 = pr.x + pr.width * anchorMax.x;
    float ay0 = pr.y + pr.height * anchorMin.y, ay1 = pr.y + pr.height * anchorMax.y;
    float w = (ax1 - ax0) + sizeDelta.x, h = (ay1 - ay0) + sizeDelta.y;
    // The pivot sits at the anchor reference point plus the anchored position.
    float refX = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    float refY = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    return {refX - w * pivot.x, refY - h * pivot.y, w, h};
}

Vector2 RectTransform::size() const {
    const RectTransform* parentRect = ParentLink();
    Rect c = CanvasRect();
    if (selfIsCanvas) return {c.width, c.height};
    Vector2 ps = parentRect ? parentRect->size() : Vector2(c.width, c.height);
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
