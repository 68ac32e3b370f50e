/*
 * Positions a group's active children by rewriting their anchors, sizes and positions. Layout
 * collects the children and passes them to the line or the grid routine. Both measure the inner
 * area left by the padding and finish through Place. Rows and columns share one routine, written
 * in terms of a main axis, along which children follow each other, and a cross axis.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/detail/Registered.h"

namespace engine::ui {

REGISTER_COMPONENT(LayoutGroup);
REGISTER_COMPONENT(HorizontalLayoutGroup);
REGISTER_COMPONENT(VerticalLayoutGroup);
REGISTER_COMPONENT(GridLayoutGroup);

namespace {
// Puts a child's top-left corner at (x, y) from the group's top-left (y grows downwards) with the
// given size, keeping its pivot.
void Place(RectTransform& k, float x, float y, float w, float h) {
    k.anchorMin = k.anchorMax = {0, 1};
    k.sizeDelta = {w, h};
    // Pivot y counts from the bottom and anchored y grows upwards, so the downward offset is
    // negated. A 100 by 50 child at (10, 20) with pivot (0.5, 0.5) gets (60, -45).
    k.anchoredPosition = {x + w * k.pivot.x, -(y + h * (1 - k.pivot.y))};
}
// The alignments are numbered row by row: the remainder by 3 is the column, the quotient the row.
// MiddleRight is 5, so x is 1 and y is 0.5.
float AlignX(ChildAlignment a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
float AlignY(ChildAlignment a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }
}  // namespace

// The row, column and grid subclasses inherit this, so they all register in the one LayoutGroup
// list.
void LayoutGroup::Awake() {
    UiSystem::EnsureInstalled();
    detail::Registered<LayoutGroup>().emplace_back(this);
}

std::vector<RectTransform*> LayoutGroup::LaidOutChildren() const {
    std::vector<RectTransform*> kids;
    for (Object* c : gameObject()->Children())
        if (!c->destroyed() && c->activeSelf())
            if (auto* rt = c->GetComponent<RectTransform>()) kids.push_back(rt);
    return kids;
}

void LayoutGroup::Layout() {
    if (!enabled()) return;
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    auto kids = LaidOutChildren();
    // Both routines need at least one child: the line divides by the count and the grid clamps its
    // columns between 1 and the count.
    if (kids.empty()) return;
    // A value outside the enum would give alignment factors outside 0..1.
    int a = static_cast<int>(childAlignment);
    if (a < 0 || a > 8) childAlignment = ChildAlignment::UpperLeft;
    if (kind == LayoutKind::Grid) LayoutGrid(*self, kids);
    else LayoutLine(*self, kids, kind != LayoutKind::Horizontal);
}

void LayoutGroup::LayoutLine(RectTransform& self, const std::vector<RectTransform*>& kids, bool vertical) {
    const Vector2 size = self.size();
    const float innerW = size.x - paddingLeft - paddingRight, innerH = size.y - paddingTop - paddingBottom;
    const float innerMain = vertical ? innerH : innerW, innerCross = vertical ? innerW : innerH;
    const bool ctrlMain = vertical ? childControlHeight : childControlWidth;
    const bool expandMain = vertical ? childForceExpandHeight : childForceExpandWidth;
    const bool ctrlCross = vertical ? childControlWidth : childControlHeight;
    const bool expandCross = vertical ? childForceExpandWidth : childForceExpandHeight;
    const float fMain = vertical ? AlignY(childAlignment) : AlignX(childAlignment);
    const float fCross = vertical ? AlignX(childAlignment) : AlignY(childAlignment);
    const size_t n = kids.size();

    // Sizes as they stand (under the child's own anchors), before the anchors move to the corner.
    std::vector<Vector2> sizes(n);
    float total = spacing * static_cast<float>(n - 1);
    for (size_t i = 0; i < n; ++i) {
        sizes[i] = kids[i]->size();
        total += vertical ? sizes[i].y : sizes[i].x;
    }
    // Inner width 400 with three children of 100 and spacing 20 totals 340, so each share is 20
    // and each slot 120. Without spare room the share is 0 and nothing shrinks.
    const float share = expandMain && innerMain - total > 0 ? (innerMain - total) / static_cast<float>(n) : 0.0f;
    const float used = total + share * static_cast<float>(n);
    // Children that overflow make this negative unless aligned to the start: 500 in 400, centred,
    // begins at -50.
    float at = (innerMain - used) * fMain;
    for (size_t i = 0; i < n; ++i) {
        float m = vertical ? sizes[i].y : sizes[i].x;
        float c = vertical ? sizes[i].x : sizes[i].y;
        const float slot = m + share;
        if (ctrlMain) m = slot;
        // The cross size changes only when control and expand are both set; the max covers padding
        // wider than the group.
        if (ctrlCross && expandCross) c = std::max(innerCross, 0.0f);
        const float mainPos = at + (slot - m) * fMain;
        const float crossPos = (innerCross - c) * fCross;
        if (vertical) Place(*kids[i], paddingLeft + crossPos, paddingTop + mainPos, c, m);
        else Place(*kids[i], paddingLeft + mainPos, paddingTop + crossPos, m, c);
        at += slot + spacing;
    }
}

void LayoutGroup::LayoutGrid(RectTransform& self, const std::vector<RectTransform*>& kids) {
    const Vector2 size = self.size();
    const float innerW = size.x - paddingLeft - paddingRight, innerH = size.y - paddingTop - paddingBottom;
    const int n = static_cast<int>(kids.size());
    int cols = constraintCount;
    if (cols <= 0) {
        const float step = cellSize.x + spacing;
        // One spacing is added because the last column has none after it: width 320, cell 100 and
        // spacing 10 give 330 / 110 = 3 columns.
        cols = step > 0 ? static_cast<int>(std::floor((innerW + spacing) / step)) : 1;
    }
    cols = std::clamp(cols, 1, n);
    // Rounds up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
    const int rows = (n + cols - 1) / cols;
    const float blockW = cols * cellSize.x + (cols - 1) * spacing;
    const float blockH = rows * cellSize.y + (rows - 1) * spacing;
    // Alignment moves the block as a whole; a part-filled last row still starts at the block's
    // left edge.
    const float x0 = paddingLeft + (innerW - blockW) * AlignX(childAlignment);
    const float y0 = paddingTop + (innerH - blockH) * AlignY(childAlignment);
    for (int i = 0; i < n; ++i) {
        const int col = i % cols, row = i / cols;
        Place(*kids[i], x0 + col * (cellSize.x + spacing), y0 + row * (cellSize.y + spacing), cellSize.x, cellSize.y);
    }
}

}  // namespace engine::ui
