#pragma once
// Placeholder interface of the world-record panel; its owner replaces this file.
#include <string>
#include <vector>

#include "game/ui/UiPanelBase.h"

namespace GameUI {

class WorldRecordUi : public UiPanelBase {
public:
    std::vector<std::string> mapSprites;  // sprite names, by zero-based map index
    void SetEndPanel() {}
};

}  // namespace GameUI
