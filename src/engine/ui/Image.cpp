/*
 * Works out how much of an image is drawn: its fill fraction and its aspect-kept rectangle.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"

namespace engine::ui {

REGISTER_COMPONENT(Image);

float Image::DrawnFill() const {
    if (type != Type::Filled) return 1.0f;
    return std::isfinite(fillAmount) ? Mathf::Clamp01(fillAmount) : 0.0f;
}

Rect Image::AspectRect(const Rect& r, float aspect) const {
    if (!preserveAspect || type == Type::Sliced || !(aspect > 0) || !std::isfinite(aspect) || !(r.height > 0) ||
        !(r.width > 0))
        return r;
    float w = r.width, h = r.height;
    // A 200 by 100 rect with aspect 1 becomes 100 wide and starts 50 further right.
    if (w / h > aspect) w = h * aspect;
    else h = w / aspect;
    return {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
}

}  // namespace engine::ui
