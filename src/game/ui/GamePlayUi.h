#pragma once
// Placeholder interface of the race HUD; its owner replaces this file.
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/ui/UiPanelBase.h"

namespace GameUI {

class GamePlayUi : public UiPanelBase {
public:
    engine::Handle<engine::Object> eliminateGo;
    void SetLapCount(int, int) {}
    void SetEliminateInfo(int, const std::string&, const engine::Color&) {}
};

}  // namespace GameUI
