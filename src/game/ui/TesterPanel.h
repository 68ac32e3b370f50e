#pragma once
// Switches the tester tools on for a tester run (--tester) and off for everyone else: without the
// switch the tools' objects are destroyed before any of them wakes, so no tester settings, run timer
// or scene reloader exist. With it, a corner button opens and closes the tester panel.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

class SettingsManager;

namespace GameUI {

class TesterPanel : public engine::Component {
public:
    // Set once from the command line before the scene loads; survives scene reloads.
    static inline bool testerSettingsOn = false;

    engine::Handle<engine::Object> tools;  // inactive in the scene data
    engine::Handle<engine::ui::Button> openButton;
    engine::Handle<engine::ui::CanvasGroup> panel;
    engine::Handle<SettingsManager> settings;

    template <class V>
    void Fields(V& v) {
        v("tools", tools); v("openButton", openButton); v("panel", panel); v("settings", settings);
    }

    void Awake() override;
    void Start() override;

    bool IsOpen() const;
    void SetOpen(bool open);
};

}  // namespace GameUI
