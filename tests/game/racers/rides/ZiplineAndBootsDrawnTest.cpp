// The rides as the window draws them: the cable and the trolley over a zipline rider, the boots on a
// hovering racer's feet. Needs a display (run under Xvfb); set LEAPWAY_RIDE_PNG to a folder to keep
// the pictures.
#include <string>

#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Window.h"
#include "game/racers/rides/RideFixture.h"
#include "SceneWindow.h"

using engine::Vector3;
using engine::render::PixelImage;

namespace {

int Count(const PixelImage& img, bool (*match)(const uint8_t*)) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (match(img.At(x, y))) ++n;
    return n;
}
// The trolley's red grip bar, and the orange jets under the boots (the sky is too close to the
// boots' own blue to tell them apart).
bool GripRed(const uint8_t* p) { return p[0] > 150 && p[1] < 110 && p[2] < 90 && p[0] > p[1] + 60; }
bool Jet(const uint8_t* p) { return p[0] > 190 && p[1] > 100 && p[1] < 200 && p[2] < 90 && p[0] > p[1] + 40; }

class RidesDrawnTest : public RideCourseTest {
protected:
    void SetUp() override {
        if (!engine::render::Window::VideoAvailable()) GTEST_SKIP() << "no display: run under Xvfb";
        RideCourseTest::SetUp();
        ASSERT_TRUE(view.Open("Leapway rides", 640, 360, "LEAPWAY_RIDE_PNG"));
    }
    void TearDown() override {
        view.Close();
        RideCourseTest::TearDown();
    }
    void AddCameraAndSun() {
        engine::Object* cam = engine::Engine::CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<engine::Camera>()->fieldOfView = 40;
        engine::Engine::CreateObject("Sun")->AddComponent<engine::Light>();
        camera = cam;
        if (engine::Object* ai = engine::Engine::Find("AIPlayer")) ai->SetActive(false);
    }
    PixelImage Shot(const Vector3& at, const char* name) {
        camera->transform().SetPosition(at + Vector3{0, 0.5f, -7});
        return view.Shot(name);
    }

    SceneWindow view;
    engine::Object* camera = nullptr;
};

}  // namespace

TEST_F(RidesDrawnTest, CableTrolleyAndBootsShow) {
    Race();
    AddCameraAndSun();
    ASSERT_TRUE(RunUntil([&] { return racer->GetState() == PlayerState::OnZipline; }, 300));
    Frame(20);
    PixelImage zip = Shot(Position(racer), "zipline");
    EXPECT_GT(Count(zip, GripRed), 20);
    ASSERT_TRUE(RunUntil([&] { return racer->GetState() == PlayerState::OnAirBoots; }, 900));
    Frame(40);
    PixelImage boots = Shot(Position(racer), "airboots");
    EXPECT_GT(Count(boots, Jet), 10);
    // Off the boots the feet are plain again.
    racer->Jump();
    ASSERT_TRUE(RunUntil([&] { return racer->GetState() == PlayerState::OnGround; }, 200));
    Frame(20);
    EXPECT_LT(Count(Shot(Position(racer), "landed"), Jet), 3);
}
