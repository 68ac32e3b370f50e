#pragma once
// The root of a screen UI tree: a retained tree of rectangles under a canvas 1080 units high (1920
// wide at 16:9; see CanvasMapping.h for other windows), centred on (0, 0).
#include "engine/core/Component.h"

namespace engine::ui {

inline constexpr float kReferenceWidth = 1920.0f;
inline constexpr float kReferenceHeight = 1080.0f;
inline constexpr float kCanvasUnitsPerWorldUnit = 100.0f;

// Marks the root of a screen UI tree; canvases draw (and take the pointer) by sortingOrder, the
// higher above.
class Canvas : public Component {
public:
    int sortingOrder = 0;
    void Awake() override;
    template <class V>
    void Fields(V& v) { v("sortingOrder", sortingOrder); }
};

}  // namespace engine::ui
