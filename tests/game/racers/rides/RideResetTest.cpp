// The racer's reset leaves no ride behind, whichever ride it was on; and a computer racer rides the
// course through to the finish.
#include "game/racers/rides/RideFixture.h"

using engine::Vector3;

TEST_F(RideCourseTest, ResetClearsEveryRideFlagAndState) {
    Race();
    const struct {
        PlayerState state;
        const char* flag;
    } rides[] = {{PlayerState::OnZipline, "OnZipline"}, {PlayerState::OnPole, "OnPole"},
                 {PlayerState::OnLadder, "OnLadder"},   {PlayerState::OnRope, "OnRope"},
                 {PlayerState::OnSwing, "OnSwing"},     {PlayerState::OnAirBoots, "OnAirBoots"}};
    for (const auto& r : rides) {
        SCOPED_TRACE(r.flag);
        racer->isGamePlaying = true;
        racer->UpdateState(r.state);
        for (const auto& any : rides) racer->SetAnimBool(any.flag, true);
        racer->ResetRacer();
        EXPECT_EQ(racer->GetState(), PlayerState::OnGround);
        for (const auto& any : rides) EXPECT_FALSE(racer->GetAnimBool(any.flag)) << any.flag;
    }
}

TEST_F(RideCourseTest, ResetMidRideStopsBothRides) {
    Race();
    // On the zipline: no release later, the factor back to 1 by the reset itself.
    ASSERT_TRUE(RunUntil([&] { return racer->GetState() == PlayerState::OnZipline; }, 300));
    racer->ResetRacer();
    EXPECT_EQ(racer->GetSpeedMultiplier(), 1.0f);
    racer->isGamePlaying = true;
    racer->GetRigidbody()->SetKinematic(true);
    Frame(120);
    EXPECT_EQ(racer->GetSpeedMultiplier(), 1.0f);  // a late release would divide it again
    EXPECT_FALSE(racer->GetAnimBool("OnZipline"));
    // Hovering on the boots: the flag goes, the hover stops.
    racer->GetRigidbody()->SetKinematic(false);
    Park(pad->transform().position());
    AirBootsControl* boots = racer->GetComponent<AirBootsControl>();
    boots->StartAirBoots(pad);
    Frame(10);
    ASSERT_TRUE(racer->GetAnimBool("OnAirBoots"));
    racer->ResetRacer();
    EXPECT_FALSE(racer->GetAnimBool("OnAirBoots"));
    const float up = boots->upForce;
    Frame(10);
    EXPECT_EQ(boots->upForce, up);
}

TEST_F(RideCourseTest, AComputerRacerRidesBothAndFinishes) {
    Race();
    Controller* ai = Racer("AIPlayer");
    ASSERT_NE(ai, nullptr);
    bool zipped = false, hovered = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            zipped |= ai->GetState() == PlayerState::OnZipline;
            hovered |= ai->GetState() == PlayerState::OnAirBoots;
            return ai->GetLapCount() >= 1;
        },
        1200));
    EXPECT_TRUE(zipped);
    EXPECT_TRUE(hovered);
}
