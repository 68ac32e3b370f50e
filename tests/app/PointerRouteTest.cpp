// The tap as a player gives it in the shipped scene: a press goes to the button under it, the loading
// screen keeps presses from the menu under it, and during a race a press that no button takes (or
// Space) makes the racer jump.
#include <gtest/gtest.h>

#include "ShippedSceneTest.h"
#include "engine/core/Input.h"
#include "engine/services/Application.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/GameManager.h"
#include "game/racers/Controller.h"
#include "game/ui/UiManagerNew.h"

namespace {

class PointerRouteTest : public ShippedSceneTest {
protected:
    void SetUp() override {
        ShippedSceneTest::SetUp();
        ui = LoadMain(0);
        ASSERT_TRUE(ui);
    }
    static void TapAt(const engine::Object* o) {
        engine::ui::Rect r = engine::ui::UiSystem::ScreenRectOf(o);
        engine::Input::QueueTap({r.x + r.width / 2, r.y + r.height / 2});
    }
    bool Searching() const { return ui->searchUi && ui->searchUi->IsShown(); }
    GameUI::UiManagerNew* ui = nullptr;
};

TEST_F(PointerRouteTest, AClickDuringLoadingStartsNoSearchAndPlayAfterItDoes) {
    Frame(60);  // one second into the three of the loading screen
    engine::ui::Button* play = ui->mainMenuUi->playButton.Get();
    ASSERT_TRUE(play);
    TapAt(play->gameObject());
    Frame(3);
    EXPECT_FALSE(Searching());
    EXPECT_TRUE(ui->mainMenuUi->IsShown());
    Frame(int(2.6f * 60));  // the loading screen has faded and gone
    TapAt(play->gameObject());
    Frame(2);
    EXPECT_TRUE(Searching());
}

TEST_F(PointerRouteTest, DuringARaceAPressJumpsUnlessAButtonTakesItAndSpaceJumps) {
    Frame(int(3.5f * 60));
    TapAt(ui->mainMenuUi->playButton->gameObject());
    Controller* player = GameManager::Instance->players.front().Get();
    ASSERT_TRUE(player);
    auto runningOnGround = [&] { return player->isGamePlaying && player->GetState() == PlayerState::OnGround; };
    ASSERT_TRUE(RunUntil(runningOnGround, 20 * 60));

    // A button on the screen during the race, away from the middle where the racer is tapped.
    engine::Object* o = engine::Engine::CreateObject("TestButton", engine::Engine::Find("UiCanvas"));
    auto* rt = o->AddComponent<engine::ui::RectTransform>();
    rt->anchoredPosition = {-760, -400};
    rt->sizeDelta = {300, 200};
    o->AddComponent<engine::ui::Image>();
    int clicks = 0;
    o->AddComponent<engine::ui::Button>()->AddListener([&] { ++clicks; });
    Frame();

    struct Case {
        const char* what;
        std::function<void()> press;
        bool jumps;
        int clicks;
    } cases[] = {
        {"a press on the button", [&] { TapAt(o); }, false, 1},
        {"a press elsewhere", [] {
             engine::Input::QueueTap({engine::Screen::width * 0.5f, engine::Screen::height * 0.5f});
         }, true, 1},
        {"Space", [] { engine::Input::QueueKeyDown(engine::Key::Space); }, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(RunUntil(runningOnGround, 5 * 60));
        const float before = player->lastJumpTime;
        c.press();
        Frame(2);
        EXPECT_EQ(player->lastJumpTime != before, c.jumps);
        EXPECT_EQ(clicks, c.clicks);
        Frame(30);
    }
}

}  // namespace
