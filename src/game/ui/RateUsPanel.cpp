#include "game/ui/RateUsPanel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"

REGISTER_COMPONENT_AS(GameUI::RateUsPanel, "RateUsPanel");

namespace GameUI {

void RateUsPanel::Start() {
    engine::Handle<RateUsPanel> self(this);
    for (auto* b : {dontRateButton.Get(), rateButton.Get()})
        if (b) b->onClick.Subscribe(this, [self] {
            if (RateUsPanel* p = self.Get()) p->Close();
        });
}

void RateUsPanel::Close() { gameObject()->SetActive(false); }

}  // namespace GameUI
