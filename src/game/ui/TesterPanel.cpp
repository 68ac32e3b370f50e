/*
 * Keeps or removes the tester tools on waking, then lets one button toggle the panel. The open
 * state has no field of its own: SetOpen writes it to the canvas group and IsOpen reads it back
 * from there.
 */
#include "game/ui/TesterPanel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/racers/SettingsManager.h"

REGISTER_COMPONENT_AS(GameUI::TesterPanel, "TesterPanel");

namespace GameUI {

void TesterPanel::Awake() {
    if (!testerSettingsOn) {
        engine::Engine::Destroy(gameObject());
        return;
    }
    if (engine::Object* t = tools.Get()) t->SetActive(true);
    SetOpen(false);
}

void TesterPanel::Start() {
    engine::Handle<TesterPanel> self(this);
    if (engine::ui::Button* b = openButton.Get())
        b->onClick.Subscribe(this, [self] {
            if (TesterPanel* p = self.Get()) p->SetOpen(!p->IsOpen());
        });
}

bool TesterPanel::IsOpen() const {
    const engine::ui::CanvasGroup* g = panel.Get();
    // Without a panel this reports closed, and SetOpen has no effect.
    return g && g->blocksRaycasts;
}

void TesterPanel::SetOpen(bool open) {
    engine::ui::CanvasGroup* g = panel.Get();
    if (!g) return;
    g->alpha = open ? 1.0f : 0.0f;
    g->interactable = open;
    g->blocksRaycasts = open;
    if (open)
        if (SettingsManager* s = settings.Get()) s->RefreshControls();
}

}  // namespace GameUI
