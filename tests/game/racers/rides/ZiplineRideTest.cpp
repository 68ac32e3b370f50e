// The zipline over the rides course: the catch under the rail, the ride, the release.
#include <cmath>

#include "game/racers/rides/RideFixture.h"

using engine::Vector3;

namespace {
float DistanceToRail(Zipline* z, const Vector3& p) {
    Vector3 c = z->GetClosestPoint(p);
    return Vector3::Distance({p.x, p.y, 0}, {c.x, c.y, 0});
}
}  // namespace

TEST_F(RideCourseTest, ARunnerIsCaughtHangsAtTheDistanceAndIsLetGoAtTheFarEnd) {
    Race();
    ASSERT_TRUE(RunUntil([&] { return racer->GetState() == PlayerState::OnZipline; }, 300));
    EXPECT_NEAR(DistanceToRail(rail, Position(racer)), 1.3f, 1e-3f);
    EXPECT_EQ(Position(racer).z, 0);
    EXPECT_FLOAT_EQ(racer->GetSpeedMultiplier(), 1.5f);
    EXPECT_TRUE(racer->GetAnimBool("OnZipline"));
    EXPECT_EQ(racer->GetLastPlatform(), rail);
    // Carried along the rail at run speed x factor, still hanging at the same distance.
    Frame(20);
    ASSERT_EQ(racer->GetState(), PlayerState::OnZipline);
    EXPECT_NEAR(Velocity(racer).magnitude(), 9.5f * 1.5f, 0.05f);
    EXPECT_NEAR(DistanceToRail(rail, Position(racer)), 1.3f, 0.05f);
    // The trolley runs over the rider.
    EXPECT_NEAR(rail->handle->transform().position().x, rail->GetClosestPoint(Position(racer)).x, 0.3f);
    ASSERT_TRUE(RunUntil([&] { return racer->GetState() == PlayerState::OnAir; }, 200));
    EXPECT_EQ(racer->GetSpeedMultiplier(), 1.0f);  // divided back exactly
    EXPECT_EQ(racer->GetMoveDirection(), Vector3(1, 0, 0));
    EXPECT_FALSE(racer->GetAnimBool("OnZipline"));
    EXPECT_NEAR(Position(racer).x, rail->GetFinishPosition().x, 0.6f);
    // Not caught again by the same rail on the way down; lands on the floor below and runs on.
    ASSERT_TRUE(RunUntil([&] { return racer->GetState() == PlayerState::OnGround; }, 200));
    EXPECT_NEAR(Position(racer).y, -3, 0.2f);
}

TEST_F(RideCourseTest, CatchConditionsAndTheRailsOddCases) {
    Race();
    ZiplineControl* zc = racer->GetComponent<ZiplineControl>();
    const Vector3 start = rail->startPosition->transform().position();
    const Vector3 finish = rail->finishPosition->transform().position();
    const Vector3 down = Vector3(-(finish - start).y, (finish - start).x, 0).normalized() * -1.0f;  // below the rail
    const Vector3 mid = (start + finish) * 0.5f;
    struct Case {
        const char* what;
        Vector3 at;
        bool taken;
    } cases[] = {
        {"above the rail", mid - down * 2.0f, false},
        {"1.0 below", mid + down * 1.0f, false},
        {"2.5 below", mid + down * 2.5f, true},
        {"past the finish end", finish + (finish - start).normalized() * 3.0f + down * 2.0f, true},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        Park(tc.at);
        zc->StartZipline(rail);
        ASSERT_EQ(racer->GetState() == PlayerState::OnZipline, tc.taken);
        if (!tc.taken) continue;
        EXPECT_NEAR(DistanceToRail(rail, Position(racer)), 1.3f, 1e-3f);
        // The ride lasts the distance to the finish point at the rail's own speed.
        const float expected = Vector3::Distance(finish, rail->GetClosestPoint(tc.at)) / (9.5f * 1.5f);
        const float t0 = engine::Time::time;
        ASSERT_TRUE(RunUntil([&] { return racer->GetState() != PlayerState::OnZipline; }, 400));
        EXPECT_NEAR(engine::Time::time - t0, expected, 0.05f);
    }
    // A speed factor carried in stays: the rail runs on both, the release takes back only its own.
    Park(mid + down * 2.0f);
    racer->UpdateSpeedMultiplier(1.3f);
    zc->StartZipline(rail);
    EXPECT_FLOAT_EQ(racer->GetSpeedMultiplier(), 1.3f * 1.5f);
    Frame(3);
    EXPECT_NEAR(Velocity(racer).magnitude(), 9.5f * 1.3f * 1.5f, 0.05f);
    racer->Jump();
    EXPECT_FLOAT_EQ(racer->GetSpeedMultiplier(), 1.3f);
    // A tapped release: the 3.5 kick and the normal jump on top (acting in the next step).
    Frame();
    EXPECT_NEAR(Velocity(racer).y, 3.5f + racer->GetJumpPower(), 1.0f);
    EXPECT_EQ(racer->GetState(), PlayerState::OnAir);
    // A vertical rail faces and releases left.
    rail->finishPosition->transform().SetPosition({start.x, start.y - 10, 0});
    Park({start.x + 2, start.y - 4, 0});
    zc->StartZipline(rail);
    ASSERT_EQ(racer->GetState(), PlayerState::OnZipline);
    racer->Jump();
    EXPECT_EQ(racer->GetMoveDirection(), Vector3(-1, 0, 0));
    // A zero factor takes nobody (it would never end and divide by zero at the release).
    rail->finishPosition->transform().SetPosition(finish);
    rail->speedMultiplier = 0;
    Park(mid + down * 2.5f);
    zc->StartZipline(rail);
    EXPECT_EQ(racer->GetState(), PlayerState::OnAir);
    EXPECT_EQ(racer->GetSpeedMultiplier(), 1.0f);
    // Only a free racer is taken.
    rail->speedMultiplier = 1.5f;
    Park(mid + down * 2.5f, PlayerState::OnLadder);
    zc->StartZipline(rail);
    EXPECT_EQ(racer->GetState(), PlayerState::OnLadder);
}
