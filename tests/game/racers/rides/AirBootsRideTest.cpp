// The air boots over the rides course: the lift, the hover, the turn and the jump off.
#include <cmath>

#include "game/racers/CharacterBase.h"
#include "game/racers/rides/RideFixture.h"

using engine::Vector3;

TEST_F(RideCourseTest, ARunnerIsLiftedHoversOverThePadAndATapThrowsItOntoTheLedge) {
    Race();
    ASSERT_TRUE(RunUntil([&] { return racer->GetState() == PlayerState::OnAirBoots; }, 900));
    AirBootsControl* boots = racer->GetComponent<AirBootsControl>();
    EXPECT_TRUE(racer->GetAnimBool("OnAirBoots"));
    const float h = pad->transform().position().y + 0.5f + 1.2f;
    EXPECT_FLOAT_EQ(boots->hoverHeight, h);
    // Held about the height, over the pad, the up force never out of range.
    float low = 1e9f, high = -1e9f;
    for (int f = 0; f < 180; ++f) {
        Frame();
        ASSERT_EQ(racer->GetState(), PlayerState::OnAirBoots);
        EXPECT_GE(boots->upForce, 0);
        EXPECT_LE(boots->upForce, boots->maxAirForce);
        if (f > 90) {
            low = std::min(low, Position(racer).y);
            high = std::max(high, Position(racer).y);
        }
    }
    EXPECT_GT(low, h - 1.0f);
    EXPECT_LT(high, h + 1.0f);
    EXPECT_NEAR(Position(racer).x, pad->transform().position().x, 0.6f);
    // The jump off: flags, state, the exit impulse itself as the new velocity, the way right.
    racer->Jump();
    EXPECT_EQ(racer->GetState(), PlayerState::OnAir);
    EXPECT_FALSE(racer->GetAnimBool("OnAirBoots"));
    EXPECT_FALSE(racer->GetAnimBool("OnGround"));
    EXPECT_TRUE(racer->GetAnimBool("isJumped"));
    EXPECT_EQ(racer->GetMoveDirection(), Vector3(1, 0, 0));
    // The impulse acts in the next step, with one step of gravity and drive after it.
    Frame();
    EXPECT_NEAR((Velocity(racer) - pad->GetExitDirection()).magnitude(), 0, 1.5f);
    ASSERT_TRUE(RunUntil([&] { return racer->GetState() == PlayerState::OnGround; }, 200));
    EXPECT_GT(Position(racer).y, 0.5f);  // on the ledge
    EXPECT_EQ(racer->GetLastPlatform(), nullptr);
}

TEST_F(RideCourseTest, EntryCasesExitSideTurnAndNoForceAfterTheRace) {
    Race();
    AirBootsControl* boots = racer->GetComponent<AirBootsControl>();
    const Vector3 over = pad->transform().position();
    const float h = over.y + 0.5f + 1.2f;
    // Entering above the height: no rise, no centring; pulled down by 105 while still going up.
    Park({over.x - 3, h + 1, 0});
    racer->GetRigidbody()->SetVelocity({2, 5, 0});
    boots->StartAirBoots(pad);
    ASSERT_EQ(racer->GetState(), PlayerState::OnAirBoots);
    EXPECT_EQ(boots->currentDownPull, 105);
    EXPECT_EQ(boots->upForce, boots->airForce);
    Frame();
    EXPECT_GT(Velocity(racer).x, 1.9f);  // not drawn toward the pad
    EXPECT_LT(Velocity(racer).y, 5 - 105 * 0.015f);
    // While rising: within 0.5 of the centre the x velocity stops; further off it is multiplied by
    // the pad's side (+1 when the pad lies ahead in +x), so right of the pad it flips.
    struct Rise {
        float dx, vx, expected;
    } rises[] = {{0.3f, 4, 0}, {-0.3f, -4, 0}, {2, 4, -4}, {2, -4, 4}, {-2, -4, -4}, {-2, 4, 4}};
    for (const Rise& r : rises) {
        SCOPED_TRACE(r.dx);
        Park({over.x + r.dx, over.y, 0});
        racer->GetRigidbody()->SetVelocity({r.vx, 0, 0});
        boots->StartAirBoots(pad);
        EXPECT_FLOAT_EQ(Velocity(racer).x, r.expected);
    }
    // The exit side follows the sign of the exit vector's x; 0 gives left.
    struct Side {
        float x;
        Vector3 way;
    } sides[] = {{0, {-1, 0, 0}}, {3, {1, 0, 0}}, {-3, {-1, 0, 0}}};
    for (const Side& s : sides) {
        pad->exitDirection = {s.x, 10, 0};
        Park({over.x, over.y, 0});
        boots->StartAirBoots(pad);
        EXPECT_EQ(boots->exitDirection(), s.way);
    }
    // Heading left: a half turn through +z in about a second, ending exactly on the way out.
    pad->exitDirection = {8, 18, 0};
    Park({over.x, over.y, 0});
    racer->SetMoveDirection({-1, 0, 0});
    boots->StartAirBoots(pad);
    engine::Transform& model = racer->activeCharacter->transform();
    Frame(30);
    EXPECT_GT(model.forward().z, 0.5f);
    Frame(35);
    EXPECT_NEAR((model.forward() - Vector3(1, 0, 0)).magnitude(), 0, 1e-3f);
    EXPECT_EQ(racer->GetMoveDirection(), Vector3(-1, 0, 0));  // only the exit changes it
    // With the drive switch set, the racer leaves with its drive off.
    pad->disabledXVelocity = true;
    Park({over.x, over.y, 0});
    boots->StartAirBoots(pad);
    racer->Jump();
    EXPECT_TRUE(racer->moveForceDisabled);
    Frame();
    // After the race stops the hover adds nothing.
    pad->disabledXVelocity = false;
    Park({over.x, h + 3, 0});
    boots->StartAirBoots(pad);
    racer->isGamePlaying = false;
    Frame(3);  // what was added while racing acts in the next step
    ASSERT_EQ(racer->GetState(), PlayerState::OnAirBoots);
    racer->GetRigidbody()->SetVelocity({0, 0, 0});
    Frame(5);
    EXPECT_EQ(Velocity(racer), Vector3::zero());
}
