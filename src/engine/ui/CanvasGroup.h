#pragma once
// Fades a UI subtree and switches its pointer input off, combined down the tree.
#include "engine/core/Component.h"

namespace engine::ui {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    template <class V>
    void Fields(V& v) { v("alpha", alpha); v("interactable", interactable); v("blocksRaycasts", blocksRaycasts); }
};

// The combined canvas-group state of an element: alpha multiplied, switches AND-ed, up the tree.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState EffectiveGroup(const Object* o);

}  // namespace engine::ui
