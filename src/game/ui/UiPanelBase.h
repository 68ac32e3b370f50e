#pragma once
// A full-screen panel. A hidden panel stays active (its components keep running and can be filled
// while hidden); only its canvas group turns it transparent and deaf to the pointer.
#include "engine/core/Component.h"

namespace GameUI {

class UiPanelBase : public engine::Component {
public:
    virtual void Show(bool shown);
    // Whether the panel's canvas group is set to shown (false without a group).
    bool IsShown() const;
};

}  // namespace GameUI
