/*
 * Connects the dialog's two buttons at Start, through handles, so that a click arriving after the
 * panel is destroyed does nothing.
 */
#include "game/ui/RateUsPanel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "game/ui/UiManagerNew.h"

REGISTER_COMPONENT_AS(GameUI::RateUsPanel, "RateUsPanel");

namespace GameUI {

void RateUsPanel::Start() {
    engine::Handle<RateUsPanel> self(this);
    if (auto* b = dontRateButton.Get())
        b->onClick.Subscribe(this, [self] {
            if (RateUsPanel* p = self.Get()) p->Close();
        });
    if (auto* b = rateButton.Get())
        b->onClick.Subscribe(this, [self] {
            if (RateUsPanel* p = self.Get()) p->Rate();
        });
}

void RateUsPanel::Rate() {
    // Without a UI manager the store step is skipped, and the panel still closes.
    if (UiManagerNew* ui = UiManagerNew::Instance.Get()) ui->GoToStorePage();
    Close();
}

void RateUsPanel::Close() { gameObject()->SetActive(false); }

}  // namespace GameUI
