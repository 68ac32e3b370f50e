// The tester panel's handlers, the run timer and the reloader's start, on a small scene built in code:
// a game manager with showcase levels, a theme manager over a sky, the race camera and the light.
#include <string>

#include "FlowTestSupport.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/render/Background.h"
#include "engine/render/MaterialLibrary.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/LightSource.h"
#include "game/flow/TevoSceneGec.h"
#include "game/flow/ThemeManager.h"
#include "game/flow/TimerTevo.h"
#include "game/progress/AILevels.h"
#include "game/racers/CameraFollower.h"
#include "game/racers/SettingsManager.h"

using engine::Engine;
using engine::render::BackgroundKind;
using engine::ui::Text;

namespace {

// Tests that need the scene call Build first with the level counts they want; until then these
// pointers are null. The fixture only borrows the objects and never deletes them.
class TesterSettingsTest : public FlowTest {
protected:
    GameManager* gm = nullptr;
    SettingsManager* tester = nullptr;
    ThemeManager* theme = nullptr;
    engine::Background* sky = nullptr;
    CameraFollower* camera = nullptr;
    LightSource* light = nullptr;
    Text *distance = nullptr, *aiLevel = nullptr, *showcase = nullptr;

    // The material library is static, so the materials written by a theme would otherwise still be
    // there for the next test.
    void TearDown() override {
        engine::MaterialLibrary::Clear();
        FlowTest::TearDown();
    }
    static Text* Label(const char* name) {
        return Engine::CreateObject(name)->AddComponent<Text>();
    }
    // Builds the scene with that many normal and showcase levels and starts it.
    void Build(int normal, int showcaseLevels) {
        sky = Engine::CreateObject("sky")->AddComponent<engine::Background>();
        theme = Engine::CreateObject("theme")->AddComponent<ThemeManager>();
        // With the old list empty, an old style theme change has nothing to apply, while two new
        // themes let the counter step. ModeShadowAndThemeSwitches depends on both.
        theme->themes.clear();
        theme->newThemes = {LevelNewTheme{}, LevelNewTheme{}};
        camera = Engine::CreateObject("camera")->AddComponent<CameraFollower>();
        light = Engine::CreateObject("light")->AddComponent<LightSource>();
        gm = NewManager();
        gm->levels = Levels(normal);
        for (int i = 0; i < showcaseLevels; ++i) gm->marketingLevels.push_back({"levels/showcase" + std::to_string(i) + ".json"});
        gm->lightSource = light;
        distance = Label("distance");
        aiLevel = Label("aiLevel");
        showcase = Label("showcase");
        engine::Object* panel = Engine::CreateObject("tester");
        // The component is added while its object is inactive, so the three labels are wired
        // before activation lets it run.
        panel->SetActive(false);
        tester = panel->AddComponent<SettingsManager>();
        tester->distanceText = distance;
        tester->aiLevelText = aiLevel;
        tester->marketingMapText = showcase;
        panel->SetActive(true);
        // One frame runs the start step. Tests read its effects, such as the joined level list and
        // the filled labels, straight after Build.
        Frame();
    }
};

TEST_F(TesterSettingsTest, StartCountsTheShowcaseLevelsBeforeTheyJoinTheLevelList) {
    // Has to come before Build, because the label is filled during the frame that Build runs.
    AILevels::Instance().SetCurrentAILevel(37);
    Build(4, 3);
    EXPECT_EQ(SettingsManager::instance.Get(), tester);
    // The count is kept on its own because the showcase list is emptied once its levels have
    // moved: 4 + 3 gives the 7 below.
    EXPECT_EQ(tester->marketingLevelCount, 3);
    EXPECT_EQ(gm->levels.size(), 7u);
    EXPECT_TRUE(gm->marketingLevels.empty());
    EXPECT_EQ(showcase->text, "Map 1");
    EXPECT_EQ(aiLevel->text, "AI Level: 37");
    // The map buttons of the game manager stop before the showcase levels.
    for (int i = 0; i < 10; ++i) gm->GoToNextMap();
    // Ten steps exceed even the joined list of 7, so the index must be held at 4 - 1 = 3, the last
    // normal level.
    EXPECT_EQ(gm->testMapIndex, 3);
    gm->GoToLastMap();
    EXPECT_EQ(gm->testMapIndex, 3);
}

TEST_F(TesterSettingsTest, ShowcaseChoiceWrapsForwardAndStopsAtTheFirst) {
    Build(4, 3);
    std::vector<std::string> labels;
    // The choice begins at id 0, shown as "Map 1". Three steps give ids 1, 2 and 0, and the label
    // shows the id plus one.
    for (int i = 0; i < 3; ++i) {
        tester->GoToNextMarketingMap();
        labels.push_back(showcase->text);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Map 2", "Map 3", "Map 1"}));
    // Stepping back from id 0 stays there; only the forward direction wraps.
    tester->GoToPrevMarketingMap();
    EXPECT_EQ(showcase->text, "Map 1");
    EXPECT_EQ(tester->marketingMapID, 0);
    // The race start plays the chosen showcase level, counted from the end of the level list.
    tester->GoToNextMarketingMap();
    tester->ChangeCustomMarketingMapStatus(true);
    gm->ChooseMap();
    // The joined list has 7 entries, the last 3 of them showcase levels, so id 1 lies at 7 - 3 + 1
    // = 5.
    EXPECT_EQ(gm->currentMapIndex, 5);
    EXPECT_EQ(gm->testMapIndex, 5);
}

TEST_F(TesterSettingsTest, WithoutShowcaseLevelsTheShowcaseControlsChangeNothing) {
    Build(4, 0);
    gm->mapList = {1, 2, 3, 4};
    tester->GoToNextMarketingMap();
    tester->GoToPrevMarketingMap();
    EXPECT_EQ(tester->marketingMapID, 0);
    EXPECT_EQ(showcase->text, "Map 1");
    // Switched on, the showcase rule has no level to give: the usual choice, not an index past the list.
    engine::LogCapture log;
    tester->ChangeCustomMarketingMapStatus(true);
    gm->ChooseMap();
    // Counting from the end with no showcase levels would give 4 - 0 + 0 = 4, one past the last
    // valid index 3.
    EXPECT_EQ(gm->currentMapIndex, 0);
    EXPECT_TRUE(log.Contains("no showcase level to play"));
}

TEST_F(TesterSettingsTest, ShowcaseSwitchClearsTheSkyFreezeOnlyWhenSwitchedOn) {
    Build(2, 1);
    // The freeze is set first so that switching the showcase rule off has something to leave
    // alone.
    tester->ChangeCustomBGStatus(true);
    tester->ChangeCustomMarketingMapStatus(false);
    EXPECT_TRUE(tester->useCustomBG);
    tester->ChangeCustomMarketingMapStatus(true);
    EXPECT_TRUE(tester->useMarketingMaps);
    EXPECT_FALSE(tester->useCustomBG);
    // The two flags do not exclude each other for good: the freeze can be set again while the
    // showcase rule is on, and it then survives switching that rule off.
    tester->ChangeCustomBGStatus(true);
    tester->ChangeCustomMarketingMapStatus(false);
    EXPECT_FALSE(tester->useMarketingMaps);
    EXPECT_TRUE(tester->useCustomBG);
}

TEST_F(TesterSettingsTest, OnePlayerSwitchWritesTheRacerCountByMode) {
    Build(2, 0);
    // Battle royale takes its full count from this static. The 3 differs from the 5 of fixedLap,
    // so the table tells the two sources apart.
    FirebaseController::BattleRoyalePlayerCount = 3;
    struct Case {
        GameMode mode;
        bool on;
        int count;
    } cases[] = {{GameMode::fixedLap, true, 1}, {GameMode::fixedLap, false, 5},
                 {GameMode::battleRoyale, true, 1}, {GameMode::battleRoyale, false, 3}};
    for (const Case& c : cases) {
        gm->gameMode = c.mode;
        // No case expects 4, so a handler that left the count untouched would fail in each row.
        gm->activePlayerCount = 4;
        tester->OnePlayerToggle(c.on);
        EXPECT_EQ(tester->isOnePlayer, c.on);
        EXPECT_EQ(gm->activePlayerCount, c.count) << ToString(c.mode) << " " << c.on;
    }
}

TEST_F(TesterSettingsTest, CameraDistanceLabelAndCamera) {
    Build(2, 0);
    // The label drops trailing zeros (30, not 30.0) and shows 0.1 without float noise.
    for (auto [value, text] : {std::pair{12.5f, "Camera distance: 12.5"}, std::pair{30.0f, "Camera distance: 30"},
                               std::pair{0.1f, "Camera distance: 0.1"}}) {
        tester->ChangeCameraDistance(value);
        EXPECT_EQ(distance->text, text);
        EXPECT_FLOAT_EQ(camera->zDistance, value);
    }
}

TEST_F(TesterSettingsTest, BackgroundButtonCyclesTiledOneColourGradientAndTheFreezeHoldsIt) {
    Build(2, 0);
    // Starting on the gradient means the tiled sky seen after the first press must come from the
    // press itself.
    theme->ChangeBackgroundType(2);
    std::vector<BackgroundKind> kinds;
    for (int i = 0; i < 4; ++i) {
        tester->ChangeBG();
        kinds.push_back(sky->kind);
    }
    EXPECT_EQ(kinds, (std::vector<BackgroundKind>{BackgroundKind::TiledTexture, BackgroundKind::SolidColor,
                                                  BackgroundKind::Gradient, BackgroundKind::TiledTexture}));
    // The counter is not wrapped. The kinds follow the number of presses made before each one,
    // modulo 3: 0, 1, 2, then 0 again.
    EXPECT_EQ(tester->BackgroundCycle(), 4);
    // Frozen, the race start's background change leaves the tester's choice; a theme change too.
    tester->ChangeCustomBGStatus(true);
    theme->ChangeBackgroundType(1);
    theme->ChangeNewTheme();
    EXPECT_EQ(sky->kind, BackgroundKind::TiledTexture);
    // Once released, the same call that was ignored above takes effect.
    tester->ChangeCustomBGStatus(false);
    theme->ChangeBackgroundType(1);
    EXPECT_EQ(sky->kind, BackgroundKind::SolidColor);
}

TEST_F(TesterSettingsTest, ModeShadowAndThemeSwitches) {
    Build(2, 0);
    gm->LoadingFinished();
    // The scene has no UI, so empty handlers take the panel call and the search event.
    gm->screens.showPanel = [](PanelType) {};
    GameManager::StartSearchingEvent.Subscribe([] {});
    tester->ChangeGameMode(false);
    EXPECT_EQ(gm->defaultGameMode, GameMode::fixedLap);
    gm->StartSearching();
    EXPECT_EQ(gm->gameMode, GameMode::fixedLap);
    // On makes the next normal race a battle royale: the search copies the default mode.
    tester->ChangeGameMode(true);
    // Put back to fixedLap so that the battle royale read below can only have been copied from the
    // default by StartSearching.
    gm->gameMode = GameMode::fixedLap;
    gm->StartSearching();
    EXPECT_EQ(gm->gameMode, GameMode::battleRoyale);

    tester->ChangeShadowStatus(false);
    EXPECT_EQ(light->shadows, LightSource::None);
    tester->ChangeShadowStatus(true);
    EXPECT_EQ(light->shadows, LightSource::Soft);

    // The switch is inverted against the flag it writes: old style on means NewTheme false.
    tester->ChangeOldTheme(true);
    EXPECT_FALSE(FirebaseController::NewTheme);
    // The start frame has already applied a theme and moved the counter, so the checks compare
    // with this value instead of a fixed number.
    const int before = theme->themeCounter;
    tester->ChangeTheme();  // old style, and this scene has none: the counter stays
    EXPECT_EQ(theme->themeCounter, before);
    tester->ChangeOldTheme(false);
    tester->ChangeTheme();
    EXPECT_EQ(theme->themeCounter, before + 1);
}

TEST_F(TesterSettingsTest, RunTimerCountsGameSecondsBetweenStartAndEnd) {
    auto* label = Label("timer");
    auto* timer = Engine::CreateObject("runTimer")->AddComponent<TimerTevo>();
    timer->timerTxt = label;
    // Adding the component does not set the static; the first frame does.
    EXPECT_FALSE(TimerTevo::instance);
    Frame();
    ASSERT_EQ(TimerTevo::instance.Get(), timer);
    timer->StartTimer();
    // StartTimer writes the label at once, without waiting for a frame.
    EXPECT_EQ(label->text, "0.00");
    Frame(90);
    // A test frame lasts 1/60 s, so 90 frames make 1.5 s. The tolerance covers the rounding of 90
    // float additions.
    EXPECT_NEAR(timer->elapsed, 1.5f, 1e-3f);
    EXPECT_EQ(label->text, "1.50");
    // A second start counts from 0 again.
    timer->StartTimer();
    EXPECT_EQ(timer->elapsed, 0.0f);
    Frame(30);
    timer->EndTimer();
    // These 60 frames come after EndTimer and must add nothing: only the 30 before it count, which
    // is 0.5 s.
    Frame(60);
    EXPECT_FALSE(timer->running);
    EXPECT_NEAR(timer->elapsed, 0.5f, 1e-3f);
    EXPECT_EQ(label->text, "0.50");
    // Game time: a stopped clock stops the timer.
    timer->StartTimer();
    engine::Time::timeScale = 0;
    Frame(30);
    // The scale is a static that later frames and tests also use, so it returns to 1 right after
    // the stopped frames.
    engine::Time::timeScale = 1;
    EXPECT_EQ(timer->elapsed, 0.0f);
}

TEST_F(TesterSettingsTest, ReloaderAtStartNeverReloadsTheFirstSceneItself) {
    // Any small scene file serves as the scenes here; the reloader is added to them in code.
    Engine::SetScenes({"prefabs/ui/ProgressBar.json", "prefabs/ui/ProgressBar.json"});
    // The flag is set before the next frame, so it is already true when the reloader starts.
    auto addReloader = [] { Engine::CreateObject("reloader")->AddComponent<TevoSceneGec>()->loadOnStart = true; };
    engine::LogCapture log;
    ASSERT_TRUE(Engine::LoadSceneNow(0));
    addReloader();
    Frame(3);
    EXPECT_EQ(log.Count("scene reloader: loading scene 0"), 0);
    EXPECT_TRUE(log.Contains("would reload it forever"));
    // The reloader exists only in code, not in the scene file, so finding it proves that the scene
    // was not replaced.
    EXPECT_TRUE(Engine::Find("reloader"));
    // From another scene it loads the first one, once.
    ASSERT_TRUE(Engine::LoadSceneNow(1));
    addReloader();
    // Drops the lines of the first half, so the count of 1 below belongs to the second load alone.
    log.Clear();
    Frame(3);
    EXPECT_EQ(log.Count("scene reloader: loading scene 0"), 1);
    EXPECT_EQ(Engine::LoadedSceneIndex(), 0);
    // Scene 0 came fresh from its file, which holds no reloader, so nothing is left to load it
    // again.
    EXPECT_FALSE(Engine::Find("reloader"));
    // The scene list is engine-wide state and is emptied for the tests that follow.
    Engine::SetScenes({});
}

}  // namespace
