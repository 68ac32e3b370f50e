#pragma once
// Placeholder interface of the finish screen; its owner replaces this file.
#include "game/common/Enums.h"
#include "game/ui/UiPanelBase.h"

namespace GameUI {

class FinishUi : public UiPanelBase {
public:
    void UpdateFinishUi(GameMode, int) {}
    void FillFixedLapLeaderboard() {}
    void FillBattleRoyaleLeaderboard() {}
};

}  // namespace GameUI
