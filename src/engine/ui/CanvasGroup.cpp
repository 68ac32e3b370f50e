/*
 * Combines canvas groups by walking from an object, its own group included, up through its
 * parents.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"

namespace engine::ui {

REGISTER_COMPONENT(CanvasGroup);

GroupState EffectiveGroup(const Object* o) {
    // These defaults stand when no enabled group is found or the object is null.
    GroupState g;
    for (const Object* p = o; p; p = p->parent())
        if (auto* cg = p->GetComponent<CanvasGroup>(); cg && cg->enabled()) {
            g.alpha *= cg->alpha;
            g.interactable = g.interactable && cg->interactable;
            g.blocksRaycasts = g.blocksRaycasts && cg->blocksRaycasts;
        }
    return g;
}

}  // namespace engine::ui
