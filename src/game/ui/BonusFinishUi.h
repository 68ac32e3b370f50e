#pragma once
// The screen after a bonus race: the coins collected, a replay for a rewarded video (offered only
// when one is ready) and the way back to the menu.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace GameUI {

class BonusFinishUi : public engine::Component {
public:
    engine::Handle<engine::ui::Text> goldCount;
    engine::Handle<engine::Object> raceAgainButton;
    std::vector<engine::Handle<engine::ui::Image>> bonusLetters;
    engine::Handle<engine::ui::Image> levelImage;
    engine::Handle<engine::ui::Text> bonusTextForeign;
    engine::Handle<engine::ui::Text> levelTextForeign;
    // The exit button; the race-again button is the Button on raceAgainButton.
    engine::Handle<engine::ui::Button> exitButton;

    template <class V>
    void Fields(V& v) {
        v("goldCount", goldCount);
        v("raceAgainButton", raceAgainButton);
        v("bonusLetters", bonusLetters);
        v("levelImage", levelImage);
        v("bonusTextForeign", bonusTextForeign);
        v("levelTextForeign", levelTextForeign);
        v("exitButton", exitButton);
    }

    void Awake() override;

    // Shows the screen with the coins collected in the bonus race just finished.
    void SetupPanel(int coins);
    void RaceAgainButtonClicked();
    void ExitButtonClicked();

private:
    bool buttonsBound = false;
    void BindButtons();
};

}  // namespace GameUI
