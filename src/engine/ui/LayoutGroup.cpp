#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/detail/Registered.h"

namespace engine::ui {

REGISTER_COMPONENT(LayoutGroup);

void LayoutGroup::Awake() {
    UiSystem::EnsureInstalled();
    detail::Registered<LayoutGroup>().emplace_back(this);
}

void LayoutGroup::Layout() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    Rect r = self->rect();
    std::vector<RectTransform*> kids;
    for (Object* c : gameObject()->Children())
        if (!c->destroyed() && c->activeSelf())
            if (auto* rt = c->GetComponent<RectTransform>()) kids.push_back(rt);
    float x = static_cast<float>(paddingLeft), y = static_cast<float>(paddingTop);
    int cols = constraintCount > 0
                   ? constraintCount
                   : std::max(1, static_cast<int>((r.width - paddingLeft - paddingRight + spacing) / (cellSize.x + spacing)));
    for (size_t i = 0; i < kids.size(); ++i) {
        RectTransform* k = kids[i];
        // Children are placed from the parent's top-left corner.
        k->anchorMin = k->anchorMax = {0, 1};
        k->pivot = {0, 1};
        if (kind == LayoutKind::Grid) {
            int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
            k->sizeDelta = cellSize;
            k->anchoredPosition = {paddingLeft + col * (cellSize.x + spacing), -(paddingTop + row * (cellSize.y + spacing))};
        } else if (kind == LayoutKind::Vertical) {
            if (childControlSize) k->sizeDelta.x = r.width - paddingLeft - paddingRight;
            k->anchoredPosition = {x, -y};
            y += k->sizeDelta.y + spacing;
        } else {
            if (childControlSize) k->sizeDelta.y = r.height - paddingTop - paddingBottom;
            k->anchoredPosition = {x, -y};
            x += k->sizeDelta.x + spacing;
        }
    }
}

}  // namespace engine::ui
