#pragma once
// A sprite placed in the world: the measures of its picture (pixel size, pixels per world unit and
// pivot in pixels) that world-space sizing reads.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

class SpriteRenderer : public Component {
public:
    std::string sprite;
    Vector2 pixelSize{100, 100};  // the sprite's pixel rectangle
    float pixelsPerUnit = 100;
    Vector2 pivot{50, 50};  // in the sprite's pixels from its bottom-left
    Color color = Color::white();
    template <class V>
    void Fields(V& v) {
        v("sprite", sprite); v("pixelSize", pixelSize); v("pixelsPerUnit", pixelsPerUnit); v("pivot", pivot);
        v("color", color);
    }
    // The sprite's size in world units before the object's scale; zero for a bad pixels-per-unit.
    Vector2 boundsSize() const {
        if (!(pixelsPerUnit > 0)) return {};
        return {pixelSize.x / pixelsPerUnit, pixelSize.y / pixelsPerUnit};
    }
};

}  // namespace engine::ui
