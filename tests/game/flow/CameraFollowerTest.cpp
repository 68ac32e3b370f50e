// The race camera on the race scene's player racer.
#include "RaceTestSupport.h"
#include "game/racers/CameraFollower.h"

using engine::Vector3;

class CameraFollowerTest : public RaceTest {
protected:
    CameraFollower* camera = nullptr;
    Controller* player = nullptr;
    void Build() {
        LoadFixture("race/scene.json");
        Frame();
        camera = CameraFollower::main.Get();
        player = Racer(0);
        ASSERT_TRUE(camera && player);
        player->PlaceAt({10, 1, 0});
    }
};

TEST_F(CameraFollowerTest, SmoothTimeFollowsTheRacersSpeed) {
    Build();
    struct Case {
        float speed, multiplier, distance, smooth;
    } cases[] = {{0.4f, 2, 5, 0.2f}, {0.1f, 2, 5, 0.1f}, {0.4f, 0.5f, 5, 0.3f},
                 {0.4f, 2, 40, 0.1f}, {0.0f, 0, 5, 0.3f}};  // a standing racer: no division by zero
    for (const Case& c : cases) {
        camera->speed = c.speed;
        player->speedMultiplier = c.multiplier;
        EXPECT_FLOAT_EQ(camera->SmoothTime(c.distance), c.smooth) << c.speed << " x" << c.multiplier << " at " << c.distance;
    }
}

TEST_F(CameraFollowerTest, PlacementFlyInAndWinCloseUp) {
    Build();
    const Vector3 p = player->transform().position() + Vector3(0, camera->height, -camera->zDistance) +
                      player->GetCamDirection() * camera->moveDistance;
    FirebaseController::CameraTween = false;
    camera->SetCamera();
    EXPECT_NEAR((camera->transform().position() - p).magnitude(), 0, 1e-4f);
    camera->AnimateCamera();
    EXPECT_TRUE(camera->followPlayer);

    // With the fly-in: 30 further out, then back in 1.7 s, following from then on.
    FirebaseController::CameraTween = true;
    camera->SetCamera();
    EXPECT_FALSE(camera->followPlayer);
    EXPECT_NEAR((camera->transform().position() - (p - Vector3(0, 0, 30))).magnitude(), 0, 1e-4f);
    camera->AnimateCamera();
    Frame(60);
    EXPECT_FALSE(camera->followPlayer);
    EXPECT_NEAR(camera->transform().position().z, p.z - 30, 1e-3f);  // the hold
    Frame(45);
    EXPECT_TRUE(camera->followPlayer);
    EXPECT_NEAR(camera->transform().position().z, p.z, 0.05f);

    // A new placement during a fly-in stops it: it can no longer switch following on.
    camera->SetCamera();
    camera->AnimateCamera();
    Frame(30);
    camera->SetCamera();
    Frame(120);
    EXPECT_FALSE(camera->followPlayer);

    // The win close-up closes in on its fixed target and stays until the next placement.
    const Vector3 target = player->transform().position() + Vector3(0, 3, -12) + player->GetCamDirection();
    camera->WinCam(player);
    Frame(240);
    EXPECT_NEAR((camera->transform().position() - target).magnitude(), 0, 0.05f);
    EXPECT_FALSE(camera->followPlayer);
}
