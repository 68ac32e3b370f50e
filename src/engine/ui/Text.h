#pragma once
// A text on a screen canvas.
#include "engine/ui/TextBase.h"

namespace engine::ui {

class Text : public TextBase {
public:
    Text() { raycastTarget = false; }
    template <class V>
    void Fields(V& v) { TextFields(v); }
};

}  // namespace engine::ui
