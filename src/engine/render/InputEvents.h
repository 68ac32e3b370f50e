#pragma once
// One frame of window input as plain data. Pointer positions are in drawable pixels with the
// origin at the bottom-left, the way the game measures pointer height.
#include <string>

namespace engine::render {

struct InputEvents {
    bool quit = false;
    bool paused = false;   // the window was minimised this frame
    bool resumed = false;  // and restored again
    bool resized = false;
    int width = 0, height = 0;  // drawable size after this frame's events

    bool pointerPressed = false;   // primary button or first touch went down this frame
    bool pointerReleased = false;  // and came up this frame
    bool pointerHeld = false;      // is down now
    float pointerX = 0, pointerY = 0;

    bool keyL = false;  // pressed this frame
    bool backspace = false;
    bool returnKey = false;
    bool escape = false;
    bool space = false;
    std::string text;  // UTF-8 typed (or pasted with Ctrl+V) this frame, while text input is on
    // The input method's composition as it stands after this frame's events, when it changed.
    bool compositionChanged = false;
    std::string composition;
    int compositionCursor = 0;  // code points
};

}  // namespace engine::render
