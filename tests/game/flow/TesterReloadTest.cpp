// The tester's L key in the shipped scene, on the menu and in the middle of a race: the scene comes
// back through the game manager with exactly one of every component, the same subscribers on every
// event, the language font on its texts, and a race after it plays to its end, handled once.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "ShippedSceneTest.h"
#include "app/Autoplay.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "game/flow/GameManager.h"
#include "game/flow/TimerTevo.h"
#include "game/progress/RecordManager.h"
#include "game/progress/SeasonProgress.h"
#include "game/racers/Controller.h"
#include "game/racers/SettingsManager.h"
#include "game/ui/MainMenuUi.h"
#include "game/ui/MultiLanguageControl.h"
#include "game/ui/TesterPanel.h"
#include "game/ui/UiManagerNew.h"

using engine::Engine;

namespace {

struct Census {
    std::map<std::string, int> components;  // live components of the scene by type
    std::map<std::string, size_t> subscribers;
    bool operator==(const Census&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Census& c) {
    for (auto& [k, v] : c.components) os << k << "=" << v << " ";
    os << "| ";
    for (auto& [k, v] : c.subscribers) os << k << "=" << v << " ";
    return os;
}

Census Take() {
    Census c;
    for (engine::Object* o : Engine::AllObjects())
        for (auto* comp : o->GetComponents<engine::Component>())
            if (!comp->destroyed()) ++c.components[engine::ComponentRegistry::NameOf(*comp)];
    SeasonProgress& season = SeasonProgress::Instance();
    c.subscribers = {{"StartSearching", GameManager::StartSearchingEvent.Count()},
                     {"LevelCreated", GameManager::LevelCreatedEvent.Count()},
                     {"GameStarted", GameManager::GameStartedEvent.Count()},
                     {"GameFinished", GameManager::GameFinishedEvent.Count()},
                     {"LoadingFinished", GameManager::LoadingFinishedEvent.Count()},
                     {"GoldCountChanged", GameManager::GoldCountChanged.Count()},
                     {"LapFinished", Controller::LapFinishedEvent.Count()},
                     {"SeasonChanged", season.SeasonChanged.Count()},
                     {"StageChanged", season.StageChanged.Count()},
                     {"StageReset", season.StageReset.Count()},
                     {"ClockTicked", RecordManager::Instance().ClockTicked.Count()},
                     {"LanguageChanged", GameUI::MultiLanguageControl::OnLanguageChanged.Count()}};
    return c;
}

class TesterReloadTest : public ShippedSceneTest {
protected:
    void SetUp() override {
        ShippedSceneTest::SetUp();
        GameUI::TesterPanel::testerSettingsOn = true;
        // Japanese texts: the reload must not fall back to the Latin font the scene is authored in.
        engine::Application::OverrideSystemLanguage(engine::SystemLanguage::Japanese);
        Engine::SetScenes({"scenes/main.json"});
    }
    void TearDown() override {
        Engine::SetScenes({});
        ShippedSceneTest::TearDown();
    }
    // Loads scene 0 and passes the loading screen.
    static void Launch() {
        ASSERT_TRUE(Engine::LoadSceneNow(0));
        Frame(kPastLoading);
    }
    // Presses L and passes the loading screen of the scene it brings back.
    static void PressL() {
        engine::LogCapture log;
        engine::Input::QueueKeyDown(engine::Key::L);
        Frame(kPastLoading + 2);
        EXPECT_EQ(log.Count("scene reloader: loading scene 0"), 1);
    }
    static void ExpectLanguageFont() {
        auto* mlc = GameUI::MultiLanguageControl::Instance.Get();
        ASSERT_TRUE(mlc);
        const GameUI::LanguageFont* font = mlc->CurrentFontRecord();
        ASSERT_TRUE(font);
        EXPECT_EQ(font->fontAsset, "NotoSansCJK-JP");
        for (auto& label : mlc->labels) {
            if (engine::ui::Text* t = label.Get()) {
                EXPECT_EQ(t->font, font->fontAsset) << t->gameObject()->name;
            }
        }
    }
    // Every manager the flow reaches through a static is the one of the scene.
    static void ExpectLiveSingletons() {
        auto one = [](auto* instance, auto found, const char* what) {
            ASSERT_EQ(found.size(), 1u) << what;
            EXPECT_EQ(instance, found[0]) << what;
        };
        one(GameManager::Instance.Get(), Engine::FindObjectsInScene<GameManager>(), "GameManager");
        one(GameUI::UiManagerNew::Instance.Get(), Engine::FindObjectsInScene<GameUI::UiManagerNew>(), "UiManagerNew");
        one(GameUI::MainMenuUi::Instance.Get(), Engine::FindObjectsInScene<GameUI::MainMenuUi>(), "MainMenuUi");
        one(SettingsManager::instance.Get(), Engine::FindObjectsInScene<SettingsManager>(), "SettingsManager");
        one(TimerTevo::instance.Get(), Engine::FindObjectsInScene<TimerTevo>(), "TimerTevo");
        one(GameUI::MultiLanguageControl::Instance.Get(), Engine::FindObjectsInScene<GameUI::MultiLanguageControl>(),
            "MultiLanguageControl");
    }
};

TEST_F(TesterReloadTest, LOnTheMenuAndInARaceBringsBackOneOfEverything) {
    Launch();
    const Census menu = Take();
    ASSERT_EQ(menu.components.at("SettingsManager"), 1);
    ASSERT_EQ(menu.components.at("TevoSceneGec"), 1);
    ExpectLanguageFont();

    PressL();
    EXPECT_EQ(Take(), menu);
    ExpectLiveSingletons();
    ExpectLanguageFont();

    // In the middle of a race: the clock runs, the racers are out on the course.
    GameUI::MainMenuUi* m = GameUI::MainMenuUi::Instance.Get();
    ASSERT_TRUE(m && m->playButton);
    m->playButton->Click();
    ASSERT_TRUE(RunUntil([] { return RecordManager::Instance().isRunning; }, 60 * 20));
    Frame(120);
    ASSERT_TRUE(TimerTevo::instance && TimerTevo::instance->running);
    PressL();
    EXPECT_EQ(Take(), menu);
    ExpectLiveSingletons();
    ExpectLanguageFont();
    EXPECT_FALSE(RecordManager::Instance().isRunning) << "the old race's clock stopped with its scene";
    EXPECT_FALSE(TimerTevo::instance->running);
    EXPECT_FALSE(GameManager::Instance->currentLevel);
}

TEST_F(TesterReloadTest, ARaceAfterTheReloadPlaysToItsEndAndIsHandledOnce) {
    Launch();
    PressL();
    GameManager* gm = GameManager::Instance.Get();
    SettingsManager* tester = SettingsManager::instance.Get();
    ASSERT_TRUE(gm && tester);
    ASSERT_TRUE(Autoplay::Install());
    // Alone in a battle royale the player's first lap ends the race.
    tester->OnePlayerToggle(true);
    std::vector<int> finished, stages;
    int laps = 0;
    GameManager::GameFinishedEvent.Subscribe([&](GameMode, int rank) { finished.push_back(rank); });
    Controller::LapFinishedEvent.Subscribe([&](Controller*) { ++laps; });
    SeasonProgress::Instance().StageChanged.Subscribe([&](int stage) { stages.push_back(stage); });
    GameUI::MainMenuUi::Instance->playButton->Click();
    ASSERT_TRUE(RunUntil([&] { return !finished.empty(); }, 60 * 90)) << "laps " << laps;
    Frame(60);
    EXPECT_EQ(finished, std::vector<int>{1});
    EXPECT_EQ(laps, 1);
    // The first season needs one win: this one completes it, counted once.
    EXPECT_EQ(stages.size(), 1u);
    EXPECT_EQ(SeasonProgress::Instance().GetCurrentSeason(), 2);
    EXPECT_FALSE(TimerTevo::instance->running);
    EXPECT_GT(TimerTevo::instance->elapsed, 5.0f);
    std::printf("[ figures  ] the race after the reload: one lap in %.2f s\n", TimerTevo::instance->elapsed);
    EXPECT_TRUE(GameUI::UiManagerNew::Instance->finishUi->IsShown());
}

}  // namespace
