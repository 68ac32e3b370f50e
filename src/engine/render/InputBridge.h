#pragma once
// Hands one poll of window events to the engine's input, in the order they happened.
#include "engine/render/InputEvents.h"

namespace engine::render {

class InputBridge {
public:
    // Queues the poll's pointer moves, presses, releases, keys and text for the next frame's sampling.
    static void Feed(const InputEvents& events);
};

}  // namespace engine::render
