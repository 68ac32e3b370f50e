#pragma once
// The root of a screen UI tree: a retained tree of rectangles under a 1920x1080 reference canvas.
#include "engine/core/Component.h"

namespace engine::ui {

inline constexpr float kReferenceWidth = 1920.0f;
inline constexpr float kReferenceHeight = 1080.0f;
inline constexpr float kCanvasUnitsPerWorldUnit = 100.0f;

// Marks the root of a screen UI tree; its rect is the reference canvas, centred on (0, 0).
class Canvas : public Component {
public:
    int sortingOrder = 0;
    void Awake() override;
    template <class V>
    void Fields(V& v) { v("sortingOrder", sortingOrder); }
};

}  // namespace engine::ui
