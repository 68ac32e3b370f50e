#pragma once
// The base of every drawn UI element: a tint and whether it takes pointer presses.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;
};

}  // namespace engine::ui
