#pragma once
// Where the 1920x1080 reference canvas lands in a window. The canvas is height-matched
// (scale = window height / 1080) and centred horizontally. A window narrower than 16:9 would cut the
// canvas's sides off, so there the width decides instead and the canvas is centred vertically.
// Pixels have their origin at the window's bottom-left, like canvas units.
#include <algorithm>

#include "engine/core/Math.h"

namespace engine::render {

inline constexpr float CanvasWidth = 1920.0f;
inline constexpr float CanvasHeight = 1080.0f;

struct CanvasMapping {
    float scale = 1.0f;    // pixels per canvas unit
    float offsetX = 0.0f;  // pixel position of canvas x = 0
    float offsetY = 0.0f;  // pixel position of canvas y = 0

    static CanvasMapping ForWindow(int windowWidth, int windowHeight) {
        CanvasMapping m;
        float w = float(std::max(windowWidth, 1));
        float h = float(std::max(windowHeight, 1));
        m.scale = std::min(h / CanvasHeight, w / CanvasWidth);
        m.offsetX = (w - CanvasWidth * m.scale) * 0.5f;
        m.offsetY = (h - CanvasHeight * m.scale) * 0.5f;
        return m;
    }

    Vector2 ToPixels(Vector2 canvas) const {
        return {offsetX + canvas.x * scale, offsetY + canvas.y * scale};
    }
    Vector2 ToCanvas(Vector2 pixels) const {
        return {(pixels.x - offsetX) / scale, (pixels.y - offsetY) / scale};
    }
    float LengthToPixels(float canvasUnits) const { return canvasUnits * scale; }
};

}  // namespace engine::render
