#pragma once
// A UI rectangle drawn plain or with an SVG sprite, optionally filled part-way.
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

class Image : public Graphic {
public:
    enum class Type { Simple = 0, Filled = 1 };
    std::string sprite;  // name of an SVG under assets/sprites/, or empty for a plain rect
    Type type = Type::Simple;
    float fillAmount = 1;  // horizontal, from the left
    bool preserveAspect = false;
    template <class V>
    void Fields(V& v) {
        v("sprite", sprite); v("color", color); v("imageType", type); v("fillAmount", fillAmount);
        v("raycastTarget", raycastTarget); v("preserveAspect", preserveAspect);
    }
    void SetFillAmount(float f) { fillAmount = Mathf::Clamp01(f); }
};

}  // namespace engine::ui
