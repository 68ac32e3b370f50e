#pragma once
// A one-line text box that takes typed text while focused.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine::ui {

class InputField : public Component {
public:
    std::string text;
    int characterLimit = 20;
    bool focused = false;
    Event<const std::string&> onEndEdit;
    Event<const std::string&> onValueChanged;
    template <class V>
    void Fields(V& v) { v("text", text); v("characterLimit", characterLimit); }
    void Awake() override;
    void SetTextWithoutNotify(const std::string& t) { text = t; }
    void Focus();
    void EndEdit();
    // Applies a frame's typed text and keys while focused.
    void ProcessInput();
};

}  // namespace engine::ui
