#pragma once
// A UI element that runs its listeners when pressed.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine::ui {

class Button : public Component {
public:
    bool interactable = true;
    Event<> onClick;
    template <class V>
    void Fields(V& v) { v("interactable", interactable); }
    void AddListener(std::function<void()> fn) { onClick.Subscribe(std::move(fn)); }
    void RemoveAllListeners() { onClick.Clear(); }
    // A click routed by the pointer (or pressed by the harness through the same route).
    void Click();
};

}  // namespace engine::ui
