#pragma once
// Input as the game reads it: the pointer, touches, keys and typed text of this frame.
#include <deque>
#include <string>

#include "engine/core/Math.h"

namespace engine {

enum class Key { L, Backspace, Return, Escape, Space };

// Screen size in pixels (the window, or the nominal size when headless).
struct Screen {
    static inline int width = 1280;
    static inline int height = 720;
};

// The primary pointer (left mouse button or first touch), a few keys and text input, sampled once
// per frame. Tests and the autoplay harness inject presses through the same route.
class Input {
public:
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();  // pixels, origin bottom-left
    static int touchCount();
    static bool GetKeyDown(Key k);
    static const std::string& inputString();
    // What an input method is composing (CJK), shown until it commits the text or drops it; the
    // cursor is in code points. It stays between frames until the input method changes it.
    static const std::string& compositionString();
    static int compositionCursor();

    // Raw events from the window or an injector; they take effect at the next frame's sampling.
    static void QueuePointerDown(Vector2 pixels);
    static void QueuePointerUp(Vector2 pixels);
    static void QueuePointerMove(Vector2 pixels);
    static void QueueKeyDown(Key k);
    // Typed or pasted text; committed text also ends the composition.
    static void QueueText(const std::string& utf8);
    static void QueueComposition(const std::string& utf8, int cursor);
    // Where the focused text field is on the screen (pixels, origin bottom-left), so the input
    // method's candidate list opens beside it; w <= 0 when there is none.
    struct Area {
        float x = 0, y = 0, w = 0, h = 0;
        bool operator==(const Area&) const = default;
    };
    static void SetTextInputArea(const Area& area);
    static const Area& TextInputArea();
    // A press that is down and released within one frame (a tap).
    static void QueueTap(Vector2 pixels);
    // While true (an ad covers the game), the game's presses and keys are swallowed.
    static void SetBlocked(bool blocked);
    static bool Blocked();
    // The presses swallowed this frame while blocked, at mousePosition(): the UI still routes them, so
    // the screen covering the game (the ad, whose backdrop takes the rest) gets them. A tap brings both
    // in one frame.
    static bool GetBlockedPointerDown();
    static bool GetBlockedPointerUp();

    static void Sample();  // engine frame phase 1
    static void Reset();
};

}  // namespace engine
