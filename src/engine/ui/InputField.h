#pragma once
// A one-line text box that takes typed text while focused: a press on it focuses it, Enter or a press
// elsewhere ends the edit. Typed, composed (input method) and pasted text arrive through Input, so the
// same code runs in a window and headless. Presses reach it through a raycast target on its object
// (its background Image).
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine::ui {

class InputField : public Component {
public:
    std::string text;
    int characterLimit = 20;  // code points; 0 or less: no limit
    std::string placeholder;  // drawn while the text is empty
    std::string font = "DejaVuSans";
    float fontSize = 40;
    Color textColor{0.12f, 0.12f, 0.12f, 1};
    Color placeholderColor{0.5f, 0.5f, 0.5f, 1};
    float padding = 16;  // canvas units between the rect's sides and the text
    bool focused = false;
    Event<const std::string&> onEndEdit;  // once per edit, with the text
    Event<const std::string&> onValueChanged;
    template <class V>
    void Fields(V& v) {
        v("text", text); v("characterLimit", characterLimit); v("placeholder", placeholder); v("font", font);
        v("fontSize", fontSize); v("textColor", textColor); v("placeholderColor", placeholderColor);
        v("padding", padding);
    }
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void SetTextWithoutNotify(const std::string& t) { text = Clean(t, characterLimit); }
    void Focus();
    void EndEdit();
    // Applies a frame's typed text, composition and keys while focused; a press outside ends the edit.
    void ProcessInput();

    // The input method's text being composed (not yet part of the text), and its cursor in code points.
    const std::string& composition() const { return composing; }
    int compositionCursor() const { return composingCursor; }
    // Blinks while focused: on for half a second, off for half a second, on again after each edit.
    bool CaretVisible() const;
    // The caret's byte offset in text + composition, as drawn.
    size_t CaretByte() const;

    // Valid UTF-8 without control characters or line breaks, at most `limit` code points (0: any).
    static std::string Clean(std::string_view in, int limit);
    static size_t CodePoints(std::string_view s);

private:
    std::string composing;
    int composingCursor = 0;
    float blinkFrom = 0;
};

}  // namespace engine::ui
