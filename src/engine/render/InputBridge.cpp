#include "engine/render/InputBridge.h"

#include "engine/core/Input.h"

namespace engine::render {

namespace {
// The pointer as last handed on: a poll that only restates it queues no move, so a tap injected
// between polls (the autoplay harness) keeps its position for the frame that reads it.
bool fed = false;
Vector2 lastFed;
}  // namespace

void InputBridge::Feed(const InputEvents& e) {
    Vector2 at{e.pointerX, e.pointerY};
    if (!fed || at.x != lastFed.x || at.y != lastFed.y) Input::QueuePointerMove(at);
    fed = true;
    lastFed = at;
    // One poll loses the order of its events; whether the pointer is held now tells which came last.
    // A press and release inside one poll (a quick click) still counts as a press this frame.
    if (e.pointerPressed && e.pointerReleased && e.pointerHeld) {
        Input::QueuePointerUp(at);
        Input::QueuePointerDown(at);
    } else {
        if (e.pointerPressed) Input::QueuePointerDown(at);
        if (e.pointerReleased) Input::QueuePointerUp(at);
    }
    if (e.keyL) Input::QueueKeyDown(Key::L);
    if (e.backspace) Input::QueueKeyDown(Key::Backspace);
    if (e.returnKey) Input::QueueKeyDown(Key::Return);
    if (e.escape) Input::QueueKeyDown(Key::Escape);
    if (e.space) Input::QueueKeyDown(Key::Space);
    if (!e.text.empty()) Input::QueueText(e.text);
    if (e.compositionChanged) Input::QueueComposition(e.composition, e.compositionCursor);
}

}  // namespace engine::render
