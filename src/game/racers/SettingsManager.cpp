/*
 * Connects the tester panel's controls to the settings they change. Start counts the showcase
 * levels, binds each control by its handler name and then shows the current values. The handler
 * tables drive both directions: a control's event finds its setter there, and RefreshControls
 * reads the toggle states back through the same rows. Some handlers only store a flag on this
 * component for others to read, while others write straight to the game manager, the theme switch,
 * the light or the camera.
 */
#include "game/racers/SettingsManager.h"

#include <functional>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/GameManager.h"
#include "game/flow/LightSource.h"
#include "game/flow/ThemeManager.h"
#include "game/progress/AILevels.h"
#include "game/racers/CameraFollower.h"

REGISTER_COMPONENT(SettingsManager);

namespace {

// One row per toggle handler: the name used in panel data, the setter run on a change, and a
// getter that reports the state to display. Setter and getter must agree on the meaning of "on",
// or a refresh would show the opposite of what was set.
struct ToggleHandler {
    const char* name;
    void (SettingsManager::*set)(bool);
    std::function<bool(const SettingsManager&)> get;
};

// Built on the first call and shared afterwards. A new toggle handler needs a row here; binding,
// refreshing and the public name list all pick it up from the table.
const std::vector<ToggleHandler>& ToggleHandlers() {
    static const std::vector<ToggleHandler> table = {
        {"ChangeCustomMapStatus", &SettingsManager::ChangeCustomMapStatus, [](const SettingsManager& s) { return s.useCustomMap; }},
        {"ChangeCustomMarketingMapStatus", &SettingsManager::ChangeCustomMarketingMapStatus,
         [](const SettingsManager& s) { return s.useMarketingMaps; }},
        {"ChangeCustomBGStatus", &SettingsManager::ChangeCustomBGStatus, [](const SettingsManager& s) { return s.useCustomBG; }},
        {"ChangeCustomThemeStatus", &SettingsManager::ChangeCustomThemeStatus,
         [](const SettingsManager& s) { return s.useCustomTheme; }},
        {"ChangeUsePropsStatus", &SettingsManager::ChangeUsePropsStatus, [](const SettingsManager& s) { return s.useProps; }},
        {"ChangeEliminatePlayerStatus", &SettingsManager::ChangeEliminatePlayerStatus,
         [](const SettingsManager& s) { return s.showEliminatePlayer; }},
        {"ChangeIndicatorStatus", &SettingsManager::ChangeIndicatorStatus, [](const SettingsManager& s) { return s.showIndicator; }},
        {"ChangeShadowStatus", &SettingsManager::ChangeShadowStatus, [](const SettingsManager& s) { return s.showShadow; }},
        {"ChangeGameMode", &SettingsManager::ChangeGameMode,
         [](const SettingsManager&) {
             // The mode lives in the game manager, so without one the toggle shows off.
             const GameManager* gm = GameManager::Instance.Get();
             return gm && gm->defaultGameMode == GameMode::battleRoyale;
         }},
        {"ChangeOldTheme", &SettingsManager::ChangeOldTheme, [](const SettingsManager&) { return !FirebaseController::NewTheme; }},
        {"OnePlayerToggle", &SettingsManager::OnePlayerToggle, [](const SettingsManager& s) { return s.isOnePlayer; }},
    };
    return table;
}

// One row per button handler. A button has no state to show, so a name and an action are enough;
// actions take the panel as an argument, though some ignore it and go to the game manager.
struct ButtonHandler {
    const char* name;
    std::function<void(SettingsManager&)> run;
};

// The game manager's own tester buttons are reached from the panel as well.
void OnManager(void (GameManager::*fn)()) {
    if (GameManager* gm = GameManager::Instance.Get()) (gm->*fn)();
    else engine::Log::Warning("tester panel: no game manager");
}

const std::vector<ButtonHandler>& ButtonHandlers() {
    static const std::vector<ButtonHandler> table = {
        {"ChangeTheme", [](SettingsManager& s) { s.ChangeTheme(); }},
        {"ChangeBG", [](SettingsManager& s) { s.ChangeBG(); }},
        {"GoToNextMarketingMap", [](SettingsManager& s) { s.GoToNextMarketingMap(); }},
        {"GoToPrevMarketingMap", [](SettingsManager& s) { s.GoToPrevMarketingMap(); }},
        {"GoToNextMap", [](SettingsManager&) { OnManager(&GameManager::GoToNextMap); }},
        {"GoToPreviousMap", [](SettingsManager&) { OnManager(&GameManager::GoToPreviousMap); }},
        {"GoToFirstMap", [](SettingsManager&) { OnManager(&GameManager::GoToFirstMap); }},
        {"GoToLastMap", [](SettingsManager&) { OnManager(&GameManager::GoToLastMap); }},
        {"AddGoldForSettings", [](SettingsManager&) { OnManager(&GameManager::AddGoldForSettings); }},
    };
    return table;
}

// A label that is not assigned is skipped, so callers need not check for it.
void SetLabel(engine::Handle<engine::ui::Text>& label, const std::string& text) {
    if (engine::ui::Text* t = label.Get()) t->SetText(text);
}

}  // namespace

// Derived from the table, so the published names cannot drift from the handlers that BindControls
// accepts.
const std::vector<std::string>& SettingsManager::ToggleHandlerNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& h : ToggleHandlers()) n.push_back(h.name);
        return n;
    }();
    return names;
}

const std::vector<std::string>& SettingsManager::ButtonHandlerNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& h : ButtonHandlers()) n.push_back(h.name);
        return n;
    }();
    return names;
}

// Sliders have no table: this name is repeated as a literal in BindControls, and the two must be
// changed together.
const std::vector<std::string>& SettingsManager::SliderHandlerNames() {
    static const std::vector<std::string> names = {"ChangeCameraDistance"};
    return names;
}

void SettingsManager::Awake() {
    instance = this;
    marketingMapID = 0;
}

void SettingsManager::OnEnable() { ShowAiLevel(); }

// The order matters: the count is taken before the level lists are merged, and controls are bound
// before their values are shown. Without a game manager the count stays 0, which turns
// GoToNextMarketingMap into a no-op.
void SettingsManager::Start() {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) {
        engine::Log::Warning("tester panel: no game manager; the map and mode controls do nothing");
    } else {
        // Counted before the showcase levels join the level list, which empties their own list.
        marketingLevelCount = static_cast<int>(gm->marketingLevels.size());
        if (!gm->mapID && mapIDText) {
            gm->mapID = mapIDText;
            // The index is zero-based and the label one-based: testMapIndex 0 reads "Map 1".
            mapIDText->SetText("Map " + std::to_string(gm->testMapIndex + 1));
        }
    }
    ShowMarketingMap();
    if (gm) gm->CombineMarketingLevelsAndNormalLevels();
    BindControls();
    RefreshControls();
}

void SettingsManager::OnDestroy() {
    // Only the registered panel clears the pointer, so destroying an older panel does not
    // unregister one that has since taken its place in Awake.
    if (instance.Get() == this) instance = nullptr;
}

void SettingsManager::BindControls() {
    // The callbacks hold this handle and look it up on each event instead of keeping a raw
    // pointer, so an event after the panel is gone does nothing.
    engine::Handle<SettingsManager> self(this);
    for (size_t i = 0; i < toggles.size(); ++i) {
        engine::ui::Toggle* toggle = toggles[i].toggle.Get();
        const std::string& name = toggles[i].handler;
        const ToggleHandler* h = nullptr;
        for (const auto& e : ToggleHandlers())
            if (name == e.name) h = &e;
        // A missing control or an unknown handler name costs only that one binding: it is logged
        // with its index and the loop goes on to the next.
        if (!toggle || !h) {
            engine::Log::Warning("tester panel: toggle " + std::to_string(i) + (toggle ? "" : " is missing") +
                                 (h ? "" : " has no handler '" + engine::Excerpt(name) + "'"));
            continue;
        }
        auto set = h->set;
        toggle->onValueChanged.Subscribe(this, [self, set](bool on) {
            if (SettingsManager* s = self.Get()) (s->*set)(on);
        });
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
        engine::ui::Button* button = buttons[i].button.Get();
        const std::string& name = buttons[i].handler;
        const ButtonHandler* h = nullptr;
        for (const auto& e : ButtonHandlers())
            if (name == e.name) h = &e;
        if (!button || !h) {
            engine::Log::Warning("tester panel: button " + std::to_string(i) + (button ? "" : " is missing") +
                                 (h ? "" : " has no handler '" + engine::Excerpt(name) + "'"));
            continue;
        }
        auto run = h->run;
        button->onClick.Subscribe(this, [self, run] {
            if (SettingsManager* s = self.Get()) run(*s);
        });
    }
    for (size_t i = 0; i < sliders.size(); ++i) {
        engine::ui::Slider* slider = sliders[i].slider.Get();
        const std::string& name = sliders[i].handler;
        // The only accepted name is compared directly, since every slider leads to
        // ChangeCameraDistance.
        if (!slider || name != "ChangeCameraDistance") {
            engine::Log::Warning("tester panel: slider " + std::to_string(i) + (slider ? "" : " is missing") +
                                 (name == "ChangeCameraDistance" ? "" : " has no handler '" + engine::Excerpt(name) + "'"));
            continue;
        }
        slider->onValueChanged.Subscribe(this, [self](float v) {
            if (SettingsManager* s = self.Get()) s->ChangeCameraDistance(v);
        });
    }
}

// Toggles are set without notifying, so showing a value does not run its setter and change the
// settings again. Toggles with an unknown handler name keep the state they have.
void SettingsManager::RefreshControls() {
    for (auto& b : toggles) {
        engine::ui::Toggle* toggle = b.toggle.Get();
        if (!toggle) continue;
        for (const auto& e : ToggleHandlers())
            if (b.handler == e.name) toggle->SetIsOnWithoutNotify(e.get(*this));
    }
    ShowAiLevel();
}

void SettingsManager::ShowAiLevel() { SetLabel(aiLevelText, "AI Level: " + std::to_string(AILevels::Instance().CurrentAILevel())); }

// One-based for display: marketingMapID 0 reads "Map 1".
void SettingsManager::ShowMarketingMap() { SetLabel(marketingMapText, "Map " + std::to_string(marketingMapID + 1)); }

void SettingsManager::ChangeCustomMapStatus(bool value) { useCustomMap = value; }

void SettingsManager::ChangeCustomMarketingMapStatus(bool value) {
    useMarketingMaps = value;
    // Showcase maps and a custom background exclude each other in this direction only: switching
    // the maps off does not bring the background flag back, and switching the background on leaves
    // the maps as they are.
    if (value) useCustomBG = false;
}

void SettingsManager::ChangeCustomBGStatus(bool value) { useCustomBG = value; }
void SettingsManager::ChangeCustomThemeStatus(bool value) { useCustomTheme = value; }
void SettingsManager::ChangeUsePropsStatus(bool value) { useProps = value; }
void SettingsManager::ChangeEliminatePlayerStatus(bool value) { showEliminatePlayer = value; }
void SettingsManager::ChangeIndicatorStatus(bool value) { showIndicator = value; }

void SettingsManager::ChangeShadowStatus(bool value) {
    showShadow = value;
    GameManager* gm = GameManager::Instance.Get();
    // The flag above is stored even when there is no game manager or light to apply it to.
    if (LightSource* light = gm ? gm->lightSource.Get() : nullptr)
        light->shadows = value ? LightSource::Soft : LightSource::None;
}

void SettingsManager::ChangeGameMode(bool battleRoyale) {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) return;
    // Both the running mode and the default are written. The toggle's getter reads the default, so
    // a refresh shows what was chosen here.
    gm->gameMode = gm->defaultGameMode = battleRoyale ? GameMode::battleRoyale : GameMode::fixedLap;
}

// The toggle asks for the old theme while the stored flag means the new one, hence the negation
// here and in the table's getter.
void SettingsManager::ChangeOldTheme(bool value) { FirebaseController::NewTheme = !value; }

void SettingsManager::ChangeTheme() {
    // The theme manager picks the style by the tuning value, as the tester expects.
    if (ThemeManager* theme = ThemeManager::Instance.Get()) theme->ChangeThemeForRace();
}

void SettingsManager::ChangeBG() {
    // Repeated presses show planes 0, 1, 2 and then 0 again. The counter advances even when no
    // theme manager is there to show the plane.
    if (ThemeManager* theme = ThemeManager::Instance.Get()) theme->ShowBackgroundPlane(backgroundCycle % 3);
    ++backgroundCycle;
}

void SettingsManager::ChangeCameraDistance(float value) {
    SetLabel(distanceText, "Camera distance: " + engine::FormatFloat(value));
    if (CameraFollower* camera = CameraFollower::main.Get()) camera->ChangeZDistance(value);
}

void SettingsManager::OnePlayerToggle(bool value) {
    isOnePlayer = value;
    GameManager* gm = GameManager::Instance.Get();
    // isOnePlayer is already stored at this point; only the player count needs the manager.
    if (!gm) return;
    // Switching off does not restore an earlier count but derives one from the mode at that
    // moment: 5 for fixedLap, the configured battle royale count otherwise.
    if (value) gm->activePlayerCount = 1;
    else gm->activePlayerCount = gm->gameMode == GameMode::fixedLap ? 5 : FirebaseController::BattleRoyalePlayerCount;
}

void SettingsManager::GoToNextMarketingMap() {
    // Without showcase levels there is nothing to cycle through.
    if (marketingLevelCount <= 0) return;
    // Wraps past the end: with 3 levels, ID 2 goes to 0. The early return above also keeps the
    // modulo from dividing by zero.
    marketingMapID = (marketingMapID + 1) % marketingLevelCount;
    ShowMarketingMap();
}

void SettingsManager::GoToPrevMarketingMap() {
    // Going back stops at the first map instead of wrapping: ID 0 stays 0.
    marketingMapID = std::max(marketingMapID - 1, 0);
    ShowMarketingMap();
}
