#pragma once
// Placeholder interface of the bonus finish screen; its owner replaces this file.
#include "engine/core/Component.h"

namespace GameUI {

class BonusFinishUi : public engine::Component {
public:
    void SetupPanel(int) {}
};

}  // namespace GameUI
