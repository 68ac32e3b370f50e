#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace GameUI {

// Covers the menu at start with "loading" and one to three dots, then hands over to the game.
class LoadingPanel : public engine::Component {
public:
    engine::Handle<engine::ui::Image> bgColor;
    engine::Handle<engine::ui::Text> loadingText;
    template <class V>
    void Fields(V& v) {
        v("bgColor", bgColor);
        v("loadingText", loadingText);
    }
    void Start() override;

private:
    engine::Routine LoadingDotsRoutine();
    void ShowText(const std::string& t);
};

}  // namespace GameUI
