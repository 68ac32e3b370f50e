/*
 * Edits one line of UTF-8 text from each frame's input while focused. Focus opens an edit,
 * ProcessInput applies typed text, then composition, then keys, and EndEdit closes the edit and
 * reports the text. Authored and typed text both pass through Clean. Text still being composed is
 * held apart and dropped when the edit ends.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Utf8.h"
#include "engine/ui/CanvasMapping.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/detail/Registered.h"

namespace engine::ui {

REGISTER_COMPONENT(InputField);

namespace {

// A len of 0 marks a byte that cannot be decoded; the loops then step one byte, or they would
// never end.
uint32_t Decode(std::string_view s, size_t i, size_t& len) { return utf8::DecodeAt(s, i, len); }

bool IsControl(uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF;
}

// Byte length of the first n code points of valid UTF-8.
size_t PrefixBytes(std::string_view s, size_t n) {
    size_t i = 0;
    for (; i < s.size() && n > 0; --n) {
        size_t len;
        Decode(s, i, len);
        i += len ? len : 1;
    }
    return i;
}

}  // namespace

std::string InputField::Clean(std::string_view in, int limit) {
    std::string out;
    out.reserve(std::min(in.size(), size_t(256)));
    size_t count = 0;
    for (size_t i = 0; i < in.size();) {
        // Only kept characters count towards the limit, so with limit 2 the input a, tab, b still
        // gives both letters.
        if (limit > 0 && count >= size_t(limit)) break;
        size_t len;
        const uint32_t cp = Decode(in, i, len);
        if (len == 0) {
            ++i;
            continue;
        }
        if (!IsControl(cp)) {
            out.append(in.substr(i, len));
            ++count;
        }
        i += len;
    }
    return out;
}

size_t InputField::CodePoints(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size();) {
        size_t len;
        Decode(s, i, len);
        i += len ? len : 1;
        ++n;
    }
    return n;
}

void InputField::Awake() {
    UiSystem::EnsureInstalled();
    detail::Registered<InputField>().emplace_back(this);
}

// Authored text obeys the same rules as typed text.
void InputField::Start() { text = Clean(text, characterLimit); }

void InputField::OnDisable() { EndEdit(); }

void InputField::Focus() {
    if (focused) return;
    focused = true;
    composing.clear();
    composingCursor = 0;
    blinkFrom = Time::unscaledTime;
}

void InputField::EndEdit() {
    if (!focused) return;
    // Cleared before the listeners run, so a listener that disables the field or calls EndEdit
    // again does not send the event twice.
    focused = false;
    composing.clear();
    composingCursor = 0;
    if (Input::TextInputArea().w > 0) Input::SetTextInputArea({});
    onEndEdit.Invoke(text);
}

bool InputField::CaretVisible() const {
    if (!focused) return false;
    // The remainder folds elapsed time into one second: 1.3 s gives 0.3, shown; 1.7 s gives 0.7,
    // hidden.
    return std::fmod(std::max(Time::unscaledTime - blinkFrom, 0.0f), 1.0f) < 0.5f;
}

size_t InputField::CaretByte() const {
    // The cursor counts code points but the result is in bytes: after a two-byte text, cursor 1
    // behind a two-byte character gives 4.
    return text.size() + PrefixBytes(composing, size_t(std::max(composingCursor, 0)));
}

void InputField::ProcessInput() {
    if (!focused || !isActiveAndEnabled()) return;
    auto* rt = gameObject()->GetComponent<RectTransform>();
    if (Input::GetMouseButtonDown(0)) {
        const Vector2 at = UiSystem::ScreenToCanvas(Input::mousePosition(), Screen::width, Screen::height);
        // An outside press returns before this frame's typing is read, so that typing is not
        // added.
        if (!rt || !rt->rect().Contains(at)) {
            EndEdit();
            return;
        }
    }
    // Compared after all edits, so a frame with typing and Backspace raises at most one change
    // event.
    const std::string before = text;
    if (!Input::inputString().empty()) {
        // Clean gets only the room left, 2 for 18 of 20 characters. A full field must skip the
        // call, since Clean takes 0 as no limit.
        const int room = characterLimit > 0 ? characterLimit - int(CodePoints(text)) : 0;
        if (characterLimit <= 0 || room > 0) text += Clean(Input::inputString(), characterLimit > 0 ? room : 0);
    }
    const std::string nowComposing = Clean(Input::compositionString(), 0);
    // Cleaning can shorten the composition, so the cursor is held to its new length.
    const int nowCursor = std::min(Input::compositionCursor(), int(CodePoints(nowComposing)));
    if (nowComposing != composing || nowCursor != composingCursor) blinkFrom = Time::unscaledTime;
    composing = nowComposing;
    composingCursor = nowCursor;
    // While composing, the input method owns Backspace and Enter.
    if (composing.empty()) {
        if (Input::GetKeyDown(Key::Backspace) && !text.empty()) {
            // Steps back over continuation bytes to the start of the last code point, so Backspace
            // removes a multi-byte character whole.
            size_t i = text.size() - 1;
            while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
            text.erase(i);
        }
    }
    if (text != before) {
        blinkFrom = Time::unscaledTime;
        onValueChanged.Invoke(text);
    }
    if (rt) {
        // The input method's candidate list opens by the field.
        const Rect r = rt->rect();
        const auto map = render::CanvasMapping::ForWindow(Screen::width, Screen::height);
        const Vector2 p = map.ToPixels({r.x + render::CanvasWidth * 0.5f, r.y + render::CanvasHeight * 0.5f});
        Input::SetTextInputArea({p.x, p.y, map.LengthToPixels(r.width), map.LengthToPixels(r.height)});
    }
    // Comes last so that text typed in the same frame as Enter is part of what onEndEdit reports.
    if (composing.empty() && Input::GetKeyDown(Key::Return)) EndEdit();
}

}  // namespace engine::ui
