#pragma once
// Placeholder interface of the bonus loading screen; its owner replaces this file.
#include <functional>

#include "engine/core/Component.h"

namespace GameUI {

class BonusLoadingUi : public engine::Component {
public:
    void StartLoading(std::function<void()> done) { if (done) done(); }
};

}  // namespace GameUI
