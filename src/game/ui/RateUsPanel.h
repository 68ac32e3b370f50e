#pragma once
// The rate-us panel, the dialog of a rating request: rating opens the game's store page (where the
// platform has one) and closes; declining only closes. Neither choice is stored: the next request
// comes from the rating counter, which lives only as long as the run.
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
    void Rate();
    void Close();
};

}  // namespace GameUI
