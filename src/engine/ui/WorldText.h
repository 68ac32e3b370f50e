#pragma once
// A text placed in the world rather than on a canvas.
#include "engine/ui/TextBase.h"

namespace engine::ui {

// A label in the world (racer names, rank text), drawn facing the camera.
class WorldText : public TextBase {
public:
    WorldText() { raycastTarget = false; fontSize = 0.6f; }
    template <class V>
    void Fields(V& v) { TextFields(v); }
};

}  // namespace engine::ui
