#pragma once
// The rate-us panel: a title and two buttons; for now either button just closes it.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"

namespace GameUI {

class RateUsPanel : public engine::Component {
public:
    engine::Handle<engine::ui::Button> dontRateButton;
    engine::Handle<engine::ui::Button> rateButton;
    template <class V>
    void Fields(V& v) {
        v("dontRateButton", dontRateButton);
        v("rateButton", rateButton);
    }
    void Start() override;
    void Close();
};

}  // namespace GameUI
