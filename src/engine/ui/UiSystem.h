#pragma once
// The UI systems: the layout pass, pointer routing and the draw order the renderer reads.
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {
class Object;
}

namespace engine::ui {

// The UI systems: layout before render, pointer routing to the top-most raycast target.
class UiSystem {
public:
    static void EnsureInstalled();
    static void LayoutAll();
    // Routes a pointer press in canvas units; returns true when an element took it.
    static bool RoutePointerDown(Vector2 canvasPos);
    // Screen pixels (origin bottom-left) to canvas units, height-matched and centred.
    static Vector2 ScreenToCanvas(Vector2 pixels, int screenW, int screenH);
    // The elements in draw order (parents before children, canvases by sorting order).
    static std::vector<Object*> DrawOrder();
    // Whether a press at these pixels would land on a UI element that takes pointer input.
    static bool IsPointerOverUi(Vector2 pixels);
    // An element's rectangle in window pixels (origin bottom-left, like Input::mousePosition);
    // empty for an object without a RectTransform.
    static Rect ScreenRectOf(const Object* o);
};

}  // namespace engine::ui
