/*
 * Turns raw pointer, key and text events into per-frame state. The Queue calls append to one list
 * and change nothing the game can read; Sample clears the one-frame flags, replays the list in
 * arrival order and empties it, and the getters then report that result until the next Sample.
 * State is shared at file scope, so there is one input for the whole process.
 */
#include "engine/core/Input.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
enum class EvKind { Down, Up, Move, Key, Text, Tap, Compose };
struct Ev {
    EvKind kind;
    Vector2 pos;
    // Filler for events that carry no key; it is read only when kind is Key.
    Key key = Key::L;
    std::string text;
    int cursor = 0;
};
std::vector<Ev> queue;
bool downNow = false, upNow = false, held = false, releaseNext = false, blocked = false;
bool blockedDown = false, blockedUp = false, blockedHeld = false;
Vector2 pointer;
// Indexed by the Key enumerators, so a sixth key needs a larger array.
bool keys[5] = {};
std::string text;
std::string composition;
int compositionAt = 0;
Input::Area textArea;
}  // namespace

bool Input::GetMouseButtonDown(int b) { return b == 0 && downNow; }
bool Input::GetMouseButton(int b) { return b == 0 && held; }
bool Input::GetMouseButtonUp(int b) { return b == 0 && upNow; }
Vector2 Input::mousePosition() { return pointer; }
int Input::touchCount() { return 0; }
bool Input::GetKeyDown(Key k) { return keys[static_cast<int>(k)]; }
const std::string& Input::inputString() { return text; }
const std::string& Input::compositionString() { return composition; }
int Input::compositionCursor() { return compositionAt; }
void Input::QueueComposition(const std::string& s, int cursor) {
    queue.push_back({EvKind::Compose, {}, Key::L, s, cursor});
}
void Input::SetTextInputArea(const Area& a) { textArea = a; }
const Input::Area& Input::TextInputArea() { return textArea; }

void Input::QueuePointerDown(Vector2 p) { queue.push_back({EvKind::Down, p}); }
void Input::QueuePointerUp(Vector2 p) { queue.push_back({EvKind::Up, p}); }
void Input::QueuePointerMove(Vector2 p) { queue.push_back({EvKind::Move, p}); }
void Input::QueueKeyDown(Key k) { queue.push_back({EvKind::Key, {}, k}); }
void Input::QueueText(const std::string& s) { queue.push_back({EvKind::Text, {}, Key::L, s}); }
void Input::QueueTap(Vector2 p) { queue.push_back({EvKind::Tap, p}); }
void Input::SetBlocked(bool b) { blocked = b; }
bool Input::Blocked() { return blocked; }
bool Input::GetBlockedPointerDown() { return blockedDown; }
bool Input::GetBlockedPointerUp() { return blockedUp; }

void Input::Sample() {
    downNow = upNow = false;
    blockedDown = blockedUp = false;
    for (bool& k : keys) k = false;
    text.clear();
    // Finishes a tap from the previous Sample: the press and its release land in different frames,
    // so the game sees held true for one frame. It runs before the queue, so a new Down in this
    // frame can set held again.
    if (releaseNext) {
        held = false;
        upNow = true;
        releaseNext = false;
    }
    for (auto& e : queue) {
        switch (e.kind) {
            case EvKind::Down:
                pointer = e.pos;
                if (!blocked) { downNow = true; held = true; }
                else { blockedDown = true; blockedHeld = true; }
                break;
            case EvKind::Up:
                pointer = e.pos;
                // Not gated by blocked: a press begun before the block still gets its release, so
                // held cannot stick.
                if (held) upNow = true;
                if (blockedHeld && blocked) blockedUp = true;
                held = blockedHeld = false;
                break;
            case EvKind::Move: pointer = e.pos; break;
            case EvKind::Key:
                if (!blocked) keys[static_cast<int>(e.key)] = true;
                break;
            case EvKind::Text:
                // Leaves the switch, dropping the text and keeping the composition as it was.
                if (blocked) break;
                text += e.text;
                composition.clear();
                compositionAt = 0;
                break;
            case EvKind::Compose:
                if (blocked) break;
                composition = e.text;
                compositionAt = std::max(e.cursor, 0);
                break;
            case EvKind::Tap:
                // Moved even while blocked, because the swallowed press is reported at this
                // position.
                pointer = e.pos;
                if (!blocked) { downNow = true; held = true; releaseNext = true; }
                else blockedDown = blockedUp = true;
                break;
        }
    }
    queue.clear();
}

// Also lifts the block and forgets a tap's pending release.
void Input::Reset() {
    queue.clear();
    downNow = upNow = held = releaseNext = blocked = false;
    blockedDown = blockedUp = blockedHeld = false;
    for (bool& k : keys) k = false;
    text.clear();
    composition.clear();
    compositionAt = 0;
    textArea = {};
    pointer = {};
}

}  // namespace engine
