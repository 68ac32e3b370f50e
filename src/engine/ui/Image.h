#pragma once
// A UI rectangle drawn plain or with an SVG sprite: stretched (Simple), with corners that keep
// their size (Sliced; the border comes from sprites/slices.json), or filled part-way from the left
// (Filled, horizontal).
#include <cmath>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

namespace engine::ui {

class Image : public Graphic {
public:
    // Filled keeps the value 1 it has in files written before Sliced was named.
    enum class Type { Simple = 0, Filled = 1, Sliced = 2 };
    enum class FillMethod { Horizontal = 0 };
    enum class FillOrigin { Left = 0 };
    std::string sprite;  // name of an SVG under assets/sprites/, or empty for a plain rect
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Left;
    float fillAmount = 1;  // 0..1 of the width, from the left; only Filled images use it
    bool preserveAspect = false;
    template <class V>
    void Fields(V& v) {
        v("sprite", sprite); v("color", color); v("imageType", type); v("fillMethod", fillMethod);
        v("fillOrigin", fillOrigin); v("fillAmount", fillAmount); v("raycastTarget", raycastTarget);
        v("preserveAspect", preserveAspect);
    }
    void SetFillAmount(float f) { fillAmount = std::isnan(f) ? 0.0f : Mathf::Clamp01(f); }
    // The fill the drawing uses: the clamped amount for Filled images, the whole width otherwise.
    float DrawnFill() const;
    // The part of rect a sprite of this width/height ratio fills when its aspect is kept: as large
    // as fits, centred. The whole rect without preserveAspect, for Sliced images, or a bad aspect.
    Rect AspectRect(const Rect& rect, float spriteAspect) const;
};

}  // namespace engine::ui
