// The tester tools drawn in a real window (run under Xvfb) from the shipped scene: the panel opened by
// its corner button over the menu, and the run timer counting in a race. LEAPWAY_SCREENSHOT_DIR keeps
// the pictures (tester-panel.png, tester-timer.png).
#include <gtest/gtest.h>

#include "SceneWindow.h"
#include "app/Autoplay.h"
#include "ShippedSceneTest.h"
#include "engine/core/Input.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/TimerTevo.h"
#include "game/progress/RecordManager.h"
#include "game/racers/SettingsManager.h"
#include "game/ui/MainMenuUi.h"
#include "game/ui/TesterPanel.h"

using engine::render::PixelImage;

namespace {

class TesterDrawnTest : public ShippedSceneTest {
protected:
    SceneWindow view;

    void SetUp() override {
        if (!engine::render::Window::VideoAvailable()) GTEST_SKIP() << "no display: run under Xvfb";
        ShippedSceneTest::SetUp();
        GameUI::TesterPanel::testerSettingsOn = true;
        ASSERT_TRUE(view.Open("Leapway tester", 1280, 720));
    }
    void TearDown() override {
        view.Close();
        ShippedSceneTest::TearDown();
    }
    // The box an object covers, in pixels from the window's top-left.
    static engine::ui::Rect Box(const engine::Object* o) {
        engine::ui::Rect r = engine::ui::UiSystem::ScreenRectOf(o);
        r.y = engine::Screen::height - r.y - r.height;
        return r;
    }
    static size_t Colours(const PixelImage& img, const engine::ui::Rect& r) {
        return SceneWindow::Colours(img, int(r.x), int(r.y), int(r.width), int(r.height));
    }
};

TEST_F(TesterDrawnTest, PanelOverTheMenuAndTheRunTimerInARace) {
    ASSERT_TRUE(LoadMain());
    SettingsManager* s = SettingsManager::instance.Get();
    ASSERT_TRUE(s);
    auto panels = engine::Engine::FindObjectsInScene<GameUI::TesterPanel>();
    ASSERT_EQ(panels.size(), 1u);
    const engine::ui::Rect panelBox = Box(s->gameObject());
    Frame();
    const PixelImage closed = view.Shot("tester-panel-closed");
    // The corner button opens it through the pointer route.
    const engine::ui::Rect button = engine::ui::UiSystem::ScreenRectOf(panels[0]->openButton->gameObject());
    engine::Input::QueueTap({button.x + button.width / 2, button.y + button.height / 2});
    Frame(2);
    ASSERT_TRUE(panels[0]->IsOpen());
    Frame();
    const PixelImage open = view.Shot("tester-panel");
    // Open, the panel's rows draw over the menu: many colours in its box, a label's white among them.
    EXPECT_GT(Colours(open, panelBox), Colours(closed, panelBox));
    EXPECT_GT(Colours(open, panelBox), 20u);

    // Closed again, a race: the timer counts from GO.
    engine::Input::QueueTap({button.x + button.width / 2, button.y + button.height / 2});
    Frame(2);
    ASSERT_TRUE(Autoplay::Install());
    GameUI::MainMenuUi::Instance->playButton->Click();
    ASSERT_TRUE(RunUntil([] { return RecordManager::Instance().isRunning; }, 60 * 20));
    Frame(int(4.2f * 60));
    TimerTevo* timer = TimerTevo::instance.Get();
    ASSERT_TRUE(timer && timer->running);
    EXPECT_EQ(timer->timerTxt->text, TimerTevo::Format(timer->elapsed));
    EXPECT_NEAR(timer->elapsed, 4.2f, 0.05f);
    const PixelImage race = view.Shot("tester-timer");
    EXPECT_GT(Colours(race, Box(timer->timerTxt->gameObject())), 4u) << "the timer's digits are drawn";
}

}  // namespace
