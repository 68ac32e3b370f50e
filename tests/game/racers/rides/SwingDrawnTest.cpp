// The swing as the window draws it: the bar and its ropes on the pivot, moving with the pendulum, and
// the racer hanging below. Needs a display (run under Xvfb); set LEAPWAY_RIDE_PNG to a folder to keep
// the pictures.
#include <string>

#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Window.h"
#include "game/props/Swing.h"
#include "game/racers/RacerTestSupport.h"
#include "SceneWindow.h"
#include "game/racers/rides/SwingControl.h"

using engine::Vector3;
using engine::render::PixelImage;

namespace {

// The bar's yellow.
bool BarYellow(const uint8_t* p) { return p[0] > 190 && p[1] > 165 && p[2] < 70 && p[0] >= p[1]; }

struct Spot {
    int count = 0;
    float x = 0, y = 0;  // centroid, pixels; y up from the bottom
};
Spot Find(const PixelImage& img, bool (*match)(const uint8_t*)) {
    Spot s;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (match(img.At(x, y))) {
                ++s.count;
                s.x += x;
                s.y += y;
            }
    if (s.count) {
        s.x /= s.count;
        s.y /= s.count;
    }
    return s;
}

class SwingDrawnTest : public RacerTest {
protected:
    void SetUp() override {
        if (!engine::render::Window::VideoAvailable()) GTEST_SKIP() << "no display: run under Xvfb";
        RacerTest::SetUp();
        ASSERT_TRUE(view.Open("Leapway swing", 640, 360, "LEAPWAY_RIDE_PNG"));
    }
    void TearDown() override {
        view.Close();
        RacerTest::TearDown();
    }
    PixelImage Shot(const char* name) { return view.Shot(name); }

    SceneWindow view;
};

}  // namespace

TEST_F(SwingDrawnTest, TheBarSwingsOnItsRopesWithTheRacerBelow) {
    LoadFixture("rides/swing.json");
    LoadFixture("rides/swing-racers.json");
    StartRace();
    if (engine::Object* ai = engine::Engine::Find("AIPlayer")) ai->SetActive(false);
    engine::Object* cam = engine::Engine::CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<engine::Camera>()->fieldOfView = 40;
    cam->transform().SetPosition({23, 5, -22});
    engine::Engine::CreateObject("Sun")->AddComponent<engine::Light>();
    Controller* racer = Racer();
    SwingControl* control = racer->GetComponent<SwingControl>();

    // Hanging still before anyone touches it: the bar straight below the pivot, left-right centred.
    Frame();
    Spot still = Find(Shot("swing-still"), BarYellow);
    ASSERT_GT(still.count, 8);  // the bar is seen end-on: a small disc
    EXPECT_NEAR(still.x, view.Width() / 2.0f, view.Width() * 0.05f);

    ASSERT_TRUE(RunUntil([&] { return Position(racer).x >= 19.1f; }, 300));
    Tap();
    ASSERT_TRUE(RunUntil([&] { return control->Hanging(); }, 200));
    // At the back end the bar is drawn well left of the pivot and higher; then forward past it.
    Spot back = Find(Shot("swing-back"), BarYellow);
    ASSERT_GT(back.count, 8);  // the bar is seen end-on: a small disc
    EXPECT_LT(back.x, still.x - view.Width() * 0.1f);
    EXPECT_GT(back.y, still.y);
    ASSERT_TRUE(RunUntil([&] { return racer->GetComponent<SwingControl>()->RiddenSwing()->GetSwingPosition() > 0.8f; }, 300));
    Spot forward = Find(Shot("swing-forward"), BarYellow);
    ASSERT_GT(forward.count, 8);  // the bar is seen end-on: a small disc
    EXPECT_GT(forward.x, still.x + view.Width() * 0.1f);
}
