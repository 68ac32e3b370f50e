#include "engine/ui/InputField.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Input.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/detail/Registered.h"

namespace engine::ui {

REGISTER_COMPONENT(InputField);

void InputField::Awake() {
    UiSystem::EnsureInstalled();
    detail::Registered<InputField>().emplace_back(this);
}

void InputField::Focus() { focused = true; }
void InputField::EndEdit() {
    if (!focused) return;
    focused = false;
    onEndEdit.Invoke(text);
}

static size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void InputField::ProcessInput() {
    if (!focused || !isActiveAndEnabled()) return;
    bool changed = false;
    for (unsigned char c : Input::inputString()) (void)c;
    std::string add = Input::inputString();
    // Drop control characters typed in.
    std::string clean;
    for (unsigned char c : add)
        if (c >= 0x20 && c != 0x7f) clean.push_back(static_cast<char>(c));
    size_t pos = 0;
    while (pos < clean.size()) {
        size_t len = 1;
        unsigned char c = clean[pos];
        if (c >= 0xF0) len = 4; else if (c >= 0xE0) len = 3; else if (c >= 0xC0) len = 2;
        if (characterLimit > 0 && CodePoints(text) >= static_cast<size_t>(characterLimit)) break;
        text += clean.substr(pos, len);
        pos += len;
        changed = true;
    }
    if (Input::GetKeyDown(Key::Backspace) && !text.empty()) {
        size_t i = text.size() - 1;
        while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
        text.erase(i);
        changed = true;
    }
    if (changed) onValueChanged.Invoke(text);
    if (Input::GetKeyDown(Key::Return)) EndEdit();
}

}  // namespace engine::ui
