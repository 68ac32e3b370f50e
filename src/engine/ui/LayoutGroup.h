#pragma once
// Places a UI element's active children in a row, a column or a grid, in sibling order. Children
// keep their pivots; their anchors become the group's top-left corner.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

class RectTransform;

enum class LayoutKind { Horizontal = 0, Vertical = 1, Grid = 2 };
// Where the children sit in the group's inner area when they do not fill it.
enum class ChildAlignment {
    UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};

class LayoutGroup : public Component {
public:
    LayoutKind kind = LayoutKind::Vertical;
    int paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    float spacing = 0;  // between children; both directions in a grid
    ChildAlignment childAlignment = ChildAlignment::UpperLeft;
    // Rows and columns: whether the group sets the children's sizes, and whether spare room is shared
    // out among them (sizes grow when controlled, gaps otherwise).
    bool childControlWidth = false, childControlHeight = false;
    bool childForceExpandWidth = false, childForceExpandHeight = false;
    // Grid: every child gets the cell size; constraintCount > 0 fixes the column count, 0 fits as many as the width holds.
    Vector2 cellSize{100, 100};
    int constraintCount = 0;

    template <class V>
    void Fields(V& v) {
        v("kind", kind); v("paddingLeft", paddingLeft); v("paddingRight", paddingRight);
        v("paddingTop", paddingTop); v("paddingBottom", paddingBottom); v("spacing", spacing);
        v("childAlignment", childAlignment); v("childControlWidth", childControlWidth);
        v("childControlHeight", childControlHeight); v("childForceExpandWidth", childForceExpandWidth);
        v("childForceExpandHeight", childForceExpandHeight); v("cellSize", cellSize);
        v("constraintCount", constraintCount);
    }
    void Awake() override;
    // Places the children now (the layout pass does it every frame; call it to read positions at once).
    void Layout();
    // The children it places: active, with a rect, in sibling order.
    std::vector<RectTransform*> LaidOutChildren() const;

private:
    void LayoutLine(RectTransform& self, const std::vector<RectTransform*>& kids, bool vertical);
    void LayoutGrid(RectTransform& self, const std::vector<RectTransform*>& kids);
};

// The same group under the names scene files use for each kind.
class HorizontalLayoutGroup : public LayoutGroup {
public:
    HorizontalLayoutGroup() { kind = LayoutKind::Horizontal; }
};
class VerticalLayoutGroup : public LayoutGroup {
public:
    VerticalLayoutGroup() { kind = LayoutKind::Vertical; }
};
class GridLayoutGroup : public LayoutGroup {
public:
    GridLayoutGroup() { kind = LayoutKind::Grid; }
};

}  // namespace engine::ui
