/*
 * Show sets three canvas group fields together and IsShown reads the same three back, so the panel
 * keeps no flag of its own and both look the group up on each call.
 */
#include "game/ui/UiPanelBase.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"

namespace GameUI {

void UiPanelBase::Show(bool shown) {
    auto* group = gameObject()->GetComponent<engine::ui::CanvasGroup>();
    if (!group) {
        engine::Log::Warning("Panel " + gameObject()->name + " has no canvas group; it cannot be shown or hidden");
        return;
    }
    group->alpha = shown ? 1.0f : 0.0f;
    group->interactable = shown;
    group->blocksRaycasts = shown;
}

bool UiPanelBase::IsShown() const {
    auto* group = gameObject()->GetComponent<engine::ui::CanvasGroup>();
    // Any one field switched off elsewhere makes the panel count as hidden.
    return group && group->alpha > 0 && group->interactable && group->blocksRaycasts;
}

}  // namespace GameUI
