#pragma once
// Placeholder interface of the world-record panel; its owner replaces this file.
#include "game/ui/UiPanelBase.h"

namespace GameUI {

class WorldRecordUi : public UiPanelBase {
public:
    void SetEndPanel() {}
};

}  // namespace GameUI
