#pragma once
// A pointer-press hook added to a UI element at run time.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine::ui {

// Pointer-down handlers added at run time (event triggers).
class PointerDownHandler : public Component {
public:
    Event<> onPointerDown;
};

}  // namespace engine::ui
