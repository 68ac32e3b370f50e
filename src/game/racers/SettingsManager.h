#pragma once
// The tester panel: switches, buttons and a slider that override how races are set up. It exists
// only in tester runs (--tester); every reader first asks whether `instance` is set, so a run
// without it plays as the tuning values say. Which control calls which handler is panel data: the
// binding lists name the handler of each toggle, button and slider.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

class SettingsManager : public engine::Component {
public:
    static inline engine::Handle<SettingsManager> instance;

    bool useCustomMap = false;
    bool useMarketingMaps = false;
    int marketingMapID = 0;
    int marketingLevelCount = 0;
    bool useCustomTheme = false;
    bool useCustomBG = false;
    bool useProps = false;
    bool showEliminatePlayer = true;
    bool showIndicator = true;
    bool showShadow = true;
    bool isOnePlayer = false;

    engine::Handle<engine::ui::Text> distanceText;
    engine::Handle<engine::ui::Text> aiLevelText;
    engine::Handle<engine::ui::Text> marketingMapText;
    // The game manager's map label; handed to it when it has none of its own.
    engine::Handle<engine::ui::Text> mapIDText;

    struct ToggleBinding {
        engine::Handle<engine::ui::Toggle> toggle;
        std::string handler;
        template <class V>
        void Fields(V& v) { v("toggle", toggle); v("handler", handler); }
    };
    struct ButtonBinding {
        engine::Handle<engine::ui::Button> button;
        std::string handler;
        template <class V>
        void Fields(V& v) { v("button", button); v("handler", handler); }
    };
    struct SliderBinding {
        engine::Handle<engine::ui::Slider> slider;
        std::string handler;
        template <class V>
        void Fields(V& v) { v("slider", slider); v("handler", handler); }
    };
    std::vector<ToggleBinding> toggles;
    std::vector<ButtonBinding> buttons;
    std::vector<SliderBinding> sliders;

    template <class V>
    void Fields(V& v) {
        v("useCustomMap", useCustomMap); v("useMarketingMaps", useMarketingMaps);
        v("useCustomTheme", useCustomTheme); v("useCustomBG", useCustomBG); v("useProps", useProps);
        v("showEliminatePlayer", showEliminatePlayer); v("showIndicator", showIndicator);
        v("showShadow", showShadow); v("isOnePlayer", isOnePlayer);
        v("distanceText", distanceText); v("aiLevelText", aiLevelText);
        v("marketingMapText", marketingMapText); v("mapIDText", mapIDText);
        v("toggles", toggles); v("buttons", buttons); v("sliders", sliders);
    }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    void ChangeCustomMapStatus(bool value);
    void ChangeCustomMarketingMapStatus(bool value);
    void ChangeCustomBGStatus(bool value);
    void ChangeCustomThemeStatus(bool value);
    void ChangeUsePropsStatus(bool value);
    void ChangeEliminatePlayerStatus(bool value);
    void ChangeIndicatorStatus(bool value);
    void ChangeShadowStatus(bool value);
    void ChangeGameMode(bool battleRoyale);
    void ChangeOldTheme(bool value);
    void ChangeTheme();
    void ChangeBG();
    void ChangeCameraDistance(float value);
    void OnePlayerToggle(bool value);
    void GoToNextMarketingMap();
    void GoToPrevMarketingMap();

    // "AI Level: " and the opponents' level now.
    void ShowAiLevel();
    // Shows the current values on the panel: the toggles' states and the AI level.
    void RefreshControls();
    int BackgroundCycle() const { return backgroundCycle; }

    // The handler names a binding may give, by the control kind.
    static const std::vector<std::string>& ToggleHandlerNames();
    static const std::vector<std::string>& ButtonHandlerNames();
    static const std::vector<std::string>& SliderHandlerNames();

private:
    void ShowMarketingMap();
    void BindControls();
    int backgroundCycle = 0;
};
