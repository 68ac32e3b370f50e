#pragma once
// Where the canvas lands in a window. The canvas is 1080 units high and as wide as the window's
// aspect makes it, so elements anchored to its sides sit at the window's sides. A window narrower
// than 16:9 keeps 1920 units of width instead and the canvas grows taller, so nothing is cut.
// The canvas centre is the window centre; pixels have their origin at the bottom-left.
//
// The frame the renderer draws in measures from the bottom-left corner of the 1920x1080 reference
// area around the centre (x' = x + 960, y' = y + 540 for canvas units centred on 0); ToPixels and
// ToCanvas take and give that frame, which lies partly outside a wider or taller canvas.
#include <algorithm>

#include "engine/core/Math.h"

namespace engine::render {

inline constexpr float CanvasWidth = 1920.0f;
inline constexpr float CanvasHeight = 1080.0f;

struct CanvasMapping {
    float scale = 1.0f;    // pixels per canvas unit
    float offsetX = 0.0f;  // pixel position of frame x = 0
    float offsetY = 0.0f;  // pixel position of frame y = 0
    float canvasWidth = CanvasWidth;    // the whole canvas, in canvas units
    float canvasHeight = CanvasHeight;

    static CanvasMapping ForWindow(int windowWidth, int windowHeight) {
        CanvasMapping m;
        float w = float(std::max(windowWidth, 1));
        float h = float(std::max(windowHeight, 1));
        m.scale = std::min(h / CanvasHeight, w / CanvasWidth);
        m.offsetX = (w - CanvasWidth * m.scale) * 0.5f;
        m.offsetY = (h - CanvasHeight * m.scale) * 0.5f;
        m.canvasWidth = w / m.scale;
        m.canvasHeight = h / m.scale;
        return m;
    }

    Vector2 ToPixels(Vector2 frame) const {
        return {offsetX + frame.x * scale, offsetY + frame.y * scale};
    }
    Vector2 ToCanvas(Vector2 pixels) const {
        return {(pixels.x - offsetX) / scale, (pixels.y - offsetY) / scale};
    }
    float LengthToPixels(float canvasUnits) const { return canvasUnits * scale; }
};

}  // namespace engine::render
