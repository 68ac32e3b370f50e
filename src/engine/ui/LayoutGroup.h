#pragma once
// Places a UI element's children in a row, a column or a grid.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

enum class LayoutKind { Horizontal = 0, Vertical = 1, Grid = 2 };

class LayoutGroup : public Component {
public:
    LayoutKind kind = LayoutKind::Vertical;
    float spacing = 0;
    int paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    Vector2 cellSize{100, 100};
    int constraintCount = 0;  // grid: fixed column count (0 = as many as fit)
    bool childControlSize = false;
    template <class V>
    void Fields(V& v) {
        v("kind", kind); v("spacing", spacing); v("paddingLeft", paddingLeft); v("paddingRight", paddingRight);
        v("paddingTop", paddingTop); v("paddingBottom", paddingBottom); v("cellSize", cellSize);
        v("constraintCount", constraintCount); v("childControlSize", childControlSize);
    }
    void Awake() override;
    void Layout();
};

}  // namespace engine::ui
