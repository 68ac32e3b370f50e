// The tester tools in the shipped scene: absent unless the tester switch is on; with it, the corner
// button opens the panel and a press on each control reaches its handler through the pointer route.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ShippedSceneTest.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/GameManager.h"
#include "game/flow/TevoSceneGec.h"
#include "game/flow/ThemeManager.h"
#include "game/flow/TimerTevo.h"
#include "game/racers/CameraFollower.h"
#include "game/racers/SettingsManager.h"
#include "game/ui/TesterPanel.h"

using engine::Engine;
using GameUI::TesterPanel;

namespace {

// Presses in these tests go through the input queue at an object's place on screen, so they land
// on whatever lies topmost at that point. That is how a closed panel can be told from an open one.
class TesterPanelTest : public ShippedSceneTest {
protected:
    // A press and, on the next frame, its release.
    static void Tap(const engine::Object* o, float along = 0.5f) {
        // The press point is a fraction of the width and half the height, taken from where the
        // object is drawn now. The default 0.5 is the centre; a slider is pressed at 0.75 to pick
        // a value.
        const engine::ui::Rect r = engine::ui::UiSystem::ScreenRectOf(o);
        engine::Input::QueueTap({r.x + r.width * along, r.y + r.height / 2});
        // Two frames, one for the press and one for the release, so a handler that waits for the
        // release has run before the caller checks anything.
        Frame(2);
    }
    // Returns the first object of that name, or null when there is none. Controls of the closed
    // panel are found as well, so finding an object does not mean it can be pressed.
    static engine::Object* Named(const std::string& name) {
        for (engine::Object* o : Engine::AllObjects())
            if (o->name == name) return o;
        return nullptr;
    }
};

TEST_F(TesterPanelTest, WithoutTheSwitchNoToolExistsAndLDoesNothing) {
    ASSERT_TRUE(LoadMain());
    EXPECT_TRUE(Engine::FindObjectsInScene<SettingsManager>().empty());
    EXPECT_TRUE(Engine::FindObjectsInScene<TimerTevo>().empty());
    EXPECT_TRUE(Engine::FindObjectsInScene<TevoSceneGec>().empty());
    EXPECT_TRUE(Engine::FindObjectsInScene<TesterPanel>().empty());
    EXPECT_FALSE(SettingsManager::instance);
    EXPECT_FALSE(TimerTevo::instance);
    EXPECT_FALSE(Named("TesterOpenButton"));
    // With a scene to load in the list, a reload on L would be possible, so the key having no
    // effect comes from the missing tools and not from an empty list.
    Engine::SetScenes({"scenes/main.json"});
    // The handle reads empty once its object is destroyed. Still holding after the frames below,
    // it shows that the scene was not replaced.
    engine::Handle<GameManager> gm = GameManager::Instance;
    engine::Input::QueueKeyDown(engine::Key::L);
    Frame(3);
    EXPECT_TRUE(gm);
    Engine::SetScenes({});
}

// Reads the raw scene data instead of the loaded objects, so the flag is checked as stored in the
// file and a default in the code cannot stand in for it.
TEST_F(TesterPanelTest, ShippedSceneDataKeepsTheReloaderFromLoadingAtStart) {
    auto text = engine::Resources::ReadText("scenes/main.json");
    ASSERT_TRUE(text);
    const engine::Json scene = engine::Json::parse(*text);
    int reloaders = 0;
    for (const auto& o : scene["objects"])
        for (const auto& c : o.value("components", engine::Json::array()))
            if (c.value("type", "") == "TevoSceneGec") {
                // The count keeps the loop from passing by finding nothing. The key is then
                // asserted before it is read, because indexing a const JSON object with a missing
                // key is undefined.
                ++reloaders;
                ASSERT_TRUE(c.contains("loadOnStart"));
                EXPECT_FALSE(c["loadOnStart"].get<bool>());
            }
    EXPECT_EQ(reloaders, 1);
}

TEST_F(TesterPanelTest, CornerButtonOpensThePanelAndEveryControlReachesItsHandler) {
    // Set before LoadMain, because the tools have to be there as soon as the scene is loaded.
    TesterPanel::testerSettingsOn = true;
    // The capture starts before the load, so that messages about unbound controls logged during it
    // are caught.
    engine::LogCapture log;
    ASSERT_TRUE(LoadMain());
    EXPECT_FALSE(log.Contains("tester panel:")) << "every control is bound to a handler";
    SettingsManager* s = SettingsManager::instance.Get();
    ASSERT_TRUE(s);
    ASSERT_TRUE(TimerTevo::instance);
    auto panels = Engine::FindObjectsInScene<TesterPanel>();
    ASSERT_EQ(panels.size(), 1u);
    TesterPanel* panel = panels[0];
    EXPECT_FALSE(panel->IsOpen());
    // Every toggle, button and slider of the panel is bound.
    size_t controls = 0;
    // The expected sum includes the toggles although only Button and Slider components are
    // counted, so a toggle counts as a Button here. A control added to the scene without a binding
    // makes the two sides differ.
    for (auto* t : s->gameObject()->GetComponentsInChildren<engine::ui::Button>(true)) controls += t != nullptr;
    controls += s->gameObject()->GetComponentsInChildren<engine::ui::Slider>(true).size();
    EXPECT_EQ(controls, s->toggles.size() + s->buttons.size() + s->sliders.size());

    // Closed, a press where the panel would be reaches the menu underneath, not a toggle.
    engine::Object* oneToggle = Named("OnePlayerToggle");
    ASSERT_TRUE(oneToggle);
    Tap(oneToggle);
    EXPECT_FALSE(s->isOnePlayer);

    Tap(Named("TesterOpenButton"));
    ASSERT_TRUE(panel->IsOpen());
    struct Case {
        const char* toggle;
        // A pointer to member lets one loop check a different setting for each toggle by name.
        bool SettingsManager::*field;
    } cases[] = {{"CustomMapToggle", &SettingsManager::useCustomMap},
                 {"MarketingMapToggle", &SettingsManager::useMarketingMaps},
                 {"CustomThemeToggle", &SettingsManager::useCustomTheme},
                 {"CustomBgToggle", &SettingsManager::useCustomBG},
                 {"PropsToggle", &SettingsManager::useProps},
                 {"EliminateToggle", &SettingsManager::showEliminatePlayer},
                 {"IndicatorToggle", &SettingsManager::showIndicator},
                 {"ShadowToggle", &SettingsManager::showShadow},
                 {"OnePlayerToggle", &SettingsManager::isOnePlayer}};
    for (const Case& c : cases) {
        engine::Object* o = Named(c.toggle);
        ASSERT_TRUE(o) << c.toggle;
        // The starting value is read, not assumed, so the loop works for settings that start on
        // and for those that start off. The second tap puts each one back.
        const bool before = s->*c.field;
        EXPECT_EQ(o->GetComponent<engine::ui::Toggle>()->isOn, before) << c.toggle;
        Tap(o);
        EXPECT_EQ(s->*c.field, !before) << c.toggle;
        Tap(o);
        EXPECT_EQ(s->*c.field, before) << c.toggle;
    }
    GameManager* gm = GameManager::Instance.Get();
    ASSERT_TRUE(gm);
    // Tapped once and left so; the theme toggle below is tapped twice because it works inversely:
    // switching the old theme on clears NewTheme.
    Tap(Named("GameModeToggle"));
    EXPECT_EQ(gm->defaultGameMode, GameMode::fixedLap);
    Tap(Named("OldThemeToggle"));
    EXPECT_FALSE(FirebaseController::NewTheme);
    Tap(Named("OldThemeToggle"));
    EXPECT_TRUE(FirebaseController::NewTheme);

    // Three quarters along the slider's range 10..60.
    engine::Object* slider = Named("DistanceSlider");
    // 10 + 0.75 * 50 = 47.5, which has to reach both the caption and the camera.
    Tap(slider, 0.75f);
    EXPECT_EQ(Named("DistanceText")->GetComponent<engine::ui::Text>()->text, "Camera distance: 47.5");
    EXPECT_FLOAT_EQ(CameraFollower::main->zDistance, 47.5f);
    // Dragged: it follows the held pointer, past the end it stays at the end, and a release lets go.
    const engine::ui::Rect r = engine::ui::UiSystem::ScreenRectOf(slider);
    // A fifth along gives 10 + 0.2 * 50 = 20. No release is queued, so the slider keeps hold of
    // the pointer.
    engine::Input::QueuePointerDown({r.x + r.width * 0.2f, r.y + r.height / 2});
    Frame();
    EXPECT_FLOAT_EQ(CameraFollower::main->zDistance, 20.0f);
    // Twice the width along and three heights off, the pointer has left the slider, yet the held
    // drag goes on; the value is cut at the upper end, 60.
    engine::Input::QueuePointerMove({r.x + r.width * 2, r.y + r.height * 3});
    Frame();
    EXPECT_FLOAT_EQ(CameraFollower::main->zDistance, 60.0f);
    engine::Input::QueuePointerUp({r.x + r.width * 2, r.y + r.height * 3});
    Frame();
    // The left end would give 10 if the slider still followed the pointer, so 60 proves that the
    // release ended the drag.
    engine::Input::QueuePointerMove({r.x, r.y + r.height / 2});
    Frame();
    EXPECT_FLOAT_EQ(CameraFollower::main->zDistance, 60.0f);
    EXPECT_EQ(Named("DistanceText")->GetComponent<engine::ui::Text>()->text, "Camera distance: 60");

    // The index starts at 0 and the caption counts from 1, so two steps give index 2 and "Map 3".
    Tap(Named("NextMapButton"));
    Tap(Named("NextMapButton"));
    EXPECT_EQ(gm->testMapIndex, 2);
    EXPECT_EQ(Named("CustomMapText")->GetComponent<engine::ui::Text>()->text, "Map 3");
    Tap(Named("PrevMapButton"));
    EXPECT_EQ(gm->testMapIndex, 1);
    Tap(Named("FirstMapButton"));
    EXPECT_EQ(gm->testMapIndex, 0);
    const int gold = gm->GoldCount();
    Tap(Named("GoldButton"));
    EXPECT_EQ(gm->GoldCount(), gold + 500);
    EXPECT_EQ(Named("AiLevelText")->GetComponent<engine::ui::Text>()->text, "AI Level: 10");

    Tap(Named("TesterOpenButton"));
    EXPECT_FALSE(panel->IsOpen());
    TesterPanel::testerSettingsOn = false;
}

TEST_F(TesterPanelTest, LReloadsExceptWhileTheNicknameTakesTheTyping) {
    TesterPanel::testerSettingsOn = true;
    ASSERT_TRUE(LoadMain());
    Engine::SetScenes({"scenes/main.json"});
    // Taken before the key is pressed, so it tells whether this very manager survived; the static
    // Instance alone could already be a new one.
    engine::Handle<GameManager> first = GameManager::Instance;
    auto* field = Engine::FindObjectOfType<engine::ui::InputField>();
    ASSERT_TRUE(field);
    // While the field has the focus, L is a letter being typed and must not reload the scene.
    field->Focus();
    engine::Input::QueueKeyDown(engine::Key::L);
    Frame(3);
    EXPECT_TRUE(first);
    // Ending the edit is the only change between the two presses, so the different outcome comes
    // from the focus.
    field->EndEdit();
    engine::Input::QueueKeyDown(engine::Key::L);
    Frame(3);
    EXPECT_FALSE(first);
    EXPECT_TRUE(GameManager::Instance);
    Engine::SetScenes({});
}

TEST_F(TesterPanelTest, RaceStartFollowsTheTesterMapOnePlayerAndThemeFreeze) {
    TesterPanel::testerSettingsOn = true;
    ASSERT_TRUE(LoadMain());
    SettingsManager* s = SettingsManager::instance.Get();
    GameManager* gm = GameManager::Instance.Get();
    ASSERT_TRUE(s && gm);
    // The handlers are called directly here, since the pointer route is not what is being tested.
    // Two steps from index 0 choose test map 2, which StartSearching must take over as the current
    // map.
    s->ChangeCustomMapStatus(true);
    gm->GoToNextMap();
    gm->GoToNextMap();
    s->OnePlayerToggle(true);
    s->ChangeCustomThemeStatus(true);
    // Starting a race with the custom theme switched on must leave this counter alone, so it is
    // noted before the search begins.
    const int themeBefore = ThemeManager::Instance->themeCounter;
    gm->StartSearching();
    EXPECT_EQ(gm->currentMapIndex, 2);
    EXPECT_EQ(gm->activePlayerCount, 1);
    gm->StartGame();
    Frame();
    EXPECT_EQ(ThemeManager::Instance->themeCounter, themeBefore);
    EXPECT_EQ(gm->GetActivePlayerOnGame(), 1);
    ASSERT_TRUE(gm->currentLevel);
    // Switched off, the map list and the racer count of the tuning come back.
    s->ChangeCustomMapStatus(false);
    s->OnePlayerToggle(false);
    s->ChangeCustomThemeStatus(false);
    // The test map index was not moved back, so getting map 0 shows that it is ignored while the
    // custom map is off.
    gm->StartSearching();
    EXPECT_EQ(gm->currentMapIndex, 0);
    EXPECT_EQ(gm->activePlayerCount, FirebaseController::BattleRoyalePlayerCount);
    TesterPanel::testerSettingsOn = false;
}

}  // namespace
