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
// A press goes to the top-most raycast target (draw order, canvases by sortingOrder) whose canvas
// groups let rays through; pointer-down handlers get the press, and a button clicks when the
// pointer is released over the button it was pressed on.
class UiSystem {
public:
    static void EnsureInstalled();
    // The layout pass: layout groups (outer before inner), then the buttons' tints.
    static void LayoutAll();
    // The canvas in canvas units for the window (engine::Screen), and its rect centred on (0, 0).
    static Vector2 CanvasSize();
    static Rect CanvasRect();
    // Routes a pointer press in canvas units; returns true when an element took it.
    static bool RoutePointerDown(Vector2 canvasPos);
    // Routes the release: clicks the pressed button when the pointer is still over it.
    static bool RoutePointerUp(Vector2 canvasPos);
    // Screen pixels (origin bottom-left) to canvas units centred on (0, 0).
    static Vector2 ScreenToCanvas(Vector2 pixels, int screenW, int screenH);
    static Vector2 CanvasToScreen(Vector2 canvas, int screenW, int screenH);
    // The elements in draw order (parents before children, canvases by sorting order).
    static std::vector<Object*> DrawOrder();
    // The object whose graphic a press at this canvas point lands on, or null.
    static Object* RaycastTarget(Vector2 canvasPos);
    // Whether a press at these pixels would land on a UI element that takes pointer input.
    static bool IsPointerOverUi(Vector2 pixels);
    // An element's rectangle in window pixels (origin bottom-left, like Input::mousePosition);
    // empty for an object without a RectTransform.
    static Rect ScreenRectOf(const Object* o);
};

}  // namespace engine::ui
