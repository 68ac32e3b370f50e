#pragma once
// Least form: the menu's bonus-race check only; the main menu panel replaces it.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace GameUI {

class MainMenuUi : public engine::Component {
public:
    static inline engine::Handle<MainMenuUi> Instance;

    // How often the menu was asked whether a bonus race is due.
    int bonusLevelChecks = 0;

    void Awake() override {
        if (!Instance) Instance = this;
    }
    void CheckForBonusLevel() { ++bonusLevelChecks; }
};

}  // namespace GameUI
