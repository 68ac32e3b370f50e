// Contact props and the routing of contacts to them, over the props fixture.
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "game/props/FlipPlatform.h"
#include "game/props/ForceArea.h"
#include "game/props/PolePlatform.h"
#include "game/props/Ramp.h"
#include "game/props/SlidePlatform.h"
#include "game/props/Trampoline.h"
#include "game/racers/AIPlayerNew.h"
#include "game/racers/CollisionManager.h"
#include "game/racers/RacerTestSupport.h"

using engine::Vector3;

namespace {

engine::Collider* ColliderOf(const char* name) {
    engine::Object* o = engine::Engine::Find(name);
    return o ? o->GetComponent<engine::Collider>() : nullptr;
}

// Everything a contact can change on a racer, the pending forces included (read after one step).
struct Snapshot {
    float speed;
    Vector3 dir;
    PlayerState state;
    Vector3 pos;
    bool area;
    int coins, laps;
    float lastJump;
    bool driveOff;
    Vector3 velocityAfterStep;
    bool operator==(const Snapshot& o) const {
        return speed == o.speed && dir == o.dir && state == o.state && pos == o.pos && area == o.area &&
               coins == o.coins && laps == o.laps && lastJump == o.lastJump && driveOff == o.driveOff &&
               (velocityAfterStep - o.velocityAfterStep).sqrMagnitude() < 1e-6f;
    }
};

enum class Contact { Enter, Stay, CollisionEnter, CollisionExit };
const char* Name(Contact k) {
    switch (k) {
        case Contact::Enter: return "trigger entry";
        case Contact::Stay: return "trigger stay";
        case Contact::CollisionEnter: return "collision entry";
        case Contact::CollisionExit: return "collision exit";
    }
    return "?";
}

}  // namespace

class ContactPropsTest : public RacerTest {
protected:
    Controller* racer = nullptr;

    void Race(const char* fixture = "props.json") {
        LoadFixture(fixture);
        StartRace();
        racer = Racer();
        ASSERT_NE(racer, nullptr);
    }
    // A racer floating far from everything, racing, with nothing pending.
    void Park() {
        racer->ResetRacer();
        racer->PlaceAt({380, 30, 0});
        racer->GetRigidbody()->SetKinematic(false);
        racer->isGamePlaying = true;
        racer->UpdateState(PlayerState::OnAir);
        racer->lastJumpTime = engine::Time::time - 5;
        racer->SetMoveDirection({1, 0, 0});
    }
    Snapshot Take(bool stepped) {
        Snapshot s{racer->GetSpeedMultiplier(), racer->GetMoveDirection(), racer->GetState(), Position(racer),
                   racer->IsAreaForceApplyed(), racer->GetPlayerCoinCount(), racer->GetLapCount(),
                   racer->GetLastJumpTime(), racer->moveForceDisabled, {}};
        if (stepped) {
            // Only the pending forces act: motor off, no engine gravity on racers.
            bool was = racer->isGamePlaying;
            racer->isGamePlaying = false;
            int steps = engine::Physics::StepCount();
            while (engine::Physics::StepCount() == steps) Frame();
            racer->isGamePlaying = was;
        }
        s.velocityAfterStep = Velocity(racer);
        return s;
    }
    void Deliver(Contact k, const char* prop) {
        CollisionManager* router = racer->GetComponent<CollisionManager>();
        engine::Collider* col = ColliderOf(prop);
        ASSERT_NE(col, nullptr) << prop;
        engine::Collision collision;
        collision.collider = col;
        collision.gameObject = col->gameObject();
        switch (k) {
            case Contact::Enter: router->OnTriggerEnter(col); break;
            case Contact::Stay: router->OnTriggerStay(col); break;
            case Contact::CollisionEnter: router->OnCollisionEnter(collision); break;
            case Contact::CollisionExit: router->OnCollisionExit(collision); break;
        }
    }
};

// Which contact of which prop changes the racer. Every other contact of the same prop leaves it
// exactly as it was.
TEST_F(ContactPropsTest, RoutingTableWhichContactActs) {
    Race();
    struct Row {
        const char* prop;
        std::vector<Contact> acts;
    };
    const std::vector<Row> table = {
        {"trampoline", {Contact::Enter}},
        {"speedArea", {Contact::Enter}},
        {"forceArea", {Contact::Enter, Contact::Stay}},
        {"breakForce", {Contact::Enter}},
        {"teleport", {Contact::Enter}},
        {"directionCheck", {Contact::Enter}},
        {"coin", {Contact::Enter}},
        {"pole", {Contact::Enter}},
        {"airBoots", {Contact::Enter}},
        {"zipline", {Contact::Stay}},
        {"ladder", {Contact::Stay}},
        {"swing", {Contact::Stay}},
        {"flip", {Contact::CollisionEnter, Contact::CollisionExit}},
        {"ramp", {Contact::CollisionEnter}},
        {"slide", {}},  // found by the probes, not by contacts
    };
    for (const Row& row : table) {
        for (Contact k : {Contact::Enter, Contact::Stay, Contact::CollisionEnter, Contact::CollisionExit}) {
            SCOPED_TRACE(std::string(row.prop) + " on " + Name(k));
            Park();
            racer->ResetLastPlatform();
            Snapshot before = Take(true);
            Deliver(k, row.prop);
            Snapshot after = Take(true);
            bool acted = !(before == after);
            bool expected = std::find(row.acts.begin(), row.acts.end(), k) != row.acts.end();
            EXPECT_EQ(acted, expected);
        }
    }
    // Not racing: nothing acts at all.
    Park();
    racer->isGamePlaying = false;
    Snapshot before = Take(false);
    for (const char* prop : {"trampoline", "speedArea", "teleport", "forceArea"}) Deliver(Contact::Enter, prop);
    EXPECT_TRUE(before == Take(false));
}

TEST_F(ContactPropsTest, TrampolineLaunchesOncePerWindowAndKeepsTheRunUnlessTheDriveGoesOff) {
    Race();
    Park();
    racer->GetRigidbody()->SetVelocity({5, -3, 0});
    Deliver(Contact::Enter, "trampoline");
    EXPECT_EQ(Velocity(racer), Vector3(5, 0, 0));  // vertical speed cleared, run kept
    EXPECT_EQ(racer->GetState(), PlayerState::OnAir);
    EXPECT_FALSE(racer->moveForceDisabled);
    float stamp = racer->GetLastJumpTime();
    Deliver(Contact::Enter, "trampoline");  // within 0.1 s: nothing
    EXPECT_EQ(racer->GetLastJumpTime(), stamp);
    Snapshot s = Take(true);
    EXPECT_NEAR(s.velocityAfterStep.y, 20.0f, 1e-3f);

    // With the drive off and an upright launch the racer is turned right and thrown straight.
    Trampoline* pad = engine::Engine::Find("trampoline")->GetComponent<Trampoline>();
    pad->disabledXVelocity = true;
    Park();
    racer->SetMoveDirection({-1, 0, 0});
    racer->GetRigidbody()->SetVelocity({-5, 0, 0});
    Deliver(Contact::Enter, "trampoline");
    EXPECT_EQ(racer->GetMoveDirection(), Vector3(1, 0, 0));
    EXPECT_TRUE(racer->moveForceDisabled);
    EXPECT_EQ(Velocity(racer), Vector3::zero());
}

TEST_F(ContactPropsTest, RealRunHitsEachPropInTurn) {
    Race();
    // Trampoline at x 20: thrown up.
    ASSERT_TRUE(RunUntil([&] { return Velocity(racer).y > 10; }, 400));
    EXPECT_NEAR(Position(racer).x, 20, 1.5f);
    // Speed area at 40: factor 1.5 (the landing in between does not touch it).
    ASSERT_TRUE(RunUntil([&] { return racer->GetSpeedMultiplier() == 1.5f; }, 400));
    // Force area at 60: the area factor multiplies in, the jump is stronger.
    const float jump = racer->jumpPower;
    ASSERT_TRUE(RunUntil([&] { return racer->IsAreaForceApplyed(); }, 400));
    EXPECT_FLOAT_EQ(racer->GetSpeedMultiplier(), 1.5f * 1.5f);
    EXPECT_FLOAT_EQ(racer->jumpPower, jump * 1.2f);
    // Landing on plain ground after the pad ends it and gives back exactly what it changed.
    ASSERT_TRUE(RunUntil([&] { return !racer->IsAreaForceApplyed(); }, 400));
    EXPECT_EQ(racer->GetSpeedMultiplier(), 1.5f);
    EXPECT_EQ(racer->jumpPower, jump);
    // Break force at 80 kicks up; the teleport at 100 moves it to 330, speed kept.
    ASSERT_TRUE(RunUntil([&] { return Position(racer).x > 300; }, 600));
    EXPECT_NEAR(Position(racer).x, 330, 0.5f);
    EXPECT_GT(Velocity(racer).x, 5);
    EXPECT_EQ(racer->GetMoveDirection(), Vector3(1, 0, 0));
}

TEST_F(ContactPropsTest, AreaForceRulesAndAZeroFactorSkipped) {
    Race();
    Park();
    const float jump = racer->jumpPower;
    racer->SetSpeedMultiplier(1.25f);
    engine::LogCapture log;
    // A zero factor is refused with a log line and changes nothing.
    ForceArea* area = engine::Engine::Find("forceArea")->GetComponent<ForceArea>();
    area->speedMultiplier = 0;
    Deliver(Contact::Enter, "forceArea");
    Deliver(Contact::Stay, "forceArea");
    EXPECT_FALSE(racer->IsAreaForceApplyed());
    EXPECT_EQ(racer->GetSpeedMultiplier(), 1.25f);
    EXPECT_EQ(log.Count("force area 'forceArea' skipped"), 1);
    area->speedMultiplier = 1.5f;
    // Applied once; the repeats while inside do nothing.
    Deliver(Contact::Enter, "forceArea");
    Deliver(Contact::Stay, "forceArea");
    EXPECT_FLOAT_EQ(racer->GetSpeedMultiplier(), 1.25f * 1.5f);
    EXPECT_FLOAT_EQ(racer->jumpPower, jump * 1.2f);
    EXPECT_TRUE(racer->IsDoubleJumped());
    EXPECT_EQ(racer->GetCurrentAnim()->GetFloat("JumpType"), 1.0f);
    // No air jump under it; on the ground a second jump waits 1.1 s.
    EXPECT_FALSE(racer->Jump());
    racer->UpdateState(PlayerState::OnGround);
    EXPECT_TRUE(racer->Jump());
    racer->UpdateState(PlayerState::OnGround);
    EXPECT_FALSE(racer->Jump());
    racer->lastJumpTime -= 1.0f;  // 1 s after the jump: still too soon
    EXPECT_FALSE(racer->Jump());
    racer->lastJumpTime -= 1.11f;
    EXPECT_TRUE(racer->Jump());
    // Any other speed change ends it first and says so.
    Deliver(Contact::Enter, "speedArea");
    EXPECT_TRUE(log.Contains("Errorrr"));
    EXPECT_FALSE(racer->IsAreaForceApplyed());
    EXPECT_FLOAT_EQ(racer->GetSpeedMultiplier(), 1.25f * 1.5f);  // the area's 1.5 out, the speed area's in
    EXPECT_EQ(racer->jumpPower, jump);
    // Ending one that is not there does nothing.
    racer->ResetAreaForce();
    EXPECT_EQ(racer->jumpPower, jump);
}

TEST_F(ContactPropsTest, SpeedAndFlipFactorsStackAndUndo) {
    Race();
    Park();
    Deliver(Contact::Enter, "speedArea");
    Deliver(Contact::Enter, "speedArea");
    EXPECT_FLOAT_EQ(racer->GetSpeedMultiplier(), 2.25f);
    Deliver(Contact::CollisionEnter, "flip");
    Deliver(Contact::CollisionExit, "flip");
    EXPECT_FLOAT_EQ(racer->GetSpeedMultiplier(), 2.25f);
    // A slide end between the two leaves the reciprocal, as the slide resets the whole factor.
    Deliver(Contact::CollisionEnter, "flip");
    racer->SetSpeedMultiplier(1);
    Deliver(Contact::CollisionExit, "flip");
    EXPECT_FLOAT_EQ(racer->GetSpeedMultiplier(), 1.0f / 1.5f);
    // A flip platform with factor 0 is ignored instead of stopping the racer and dividing by 0.
    engine::Engine::Find("flip")->GetComponent<FlipPlatform>()->speedMultiplier = 0;
    racer->SetSpeedMultiplier(1);
    Deliver(Contact::CollisionEnter, "flip");
    Deliver(Contact::CollisionExit, "flip");
    EXPECT_EQ(racer->GetSpeedMultiplier(), 1.0f);
}

TEST_F(ContactPropsTest, DirectionCheckFallsThroughWhenEqualAndIsIgnoredOnAZipline) {
    Race();
    Park();
    Deliver(Contact::Enter, "directionCheck");
    EXPECT_EQ(racer->GetMoveDirection(), Vector3(-1, 0, 0));
    racer->SetMoveDirection({1, 0, 0});
    racer->UpdateState(PlayerState::OnZipline);
    Deliver(Contact::Enter, "directionCheck");
    EXPECT_EQ(racer->GetMoveDirection(), Vector3(1, 0, 0));
}

TEST_F(ContactPropsTest, CoinsCountForTheHumanOnly) {
    Race();
    Park();
    Deliver(Contact::Enter, "coin");
    EXPECT_EQ(racer->GetPlayerCoinCount(), 1);
    racer->isAIPlayer = true;
    Deliver(Contact::Enter, "coin");
    EXPECT_EQ(racer->GetPlayerCoinCount(), 1);
}

TEST_F(ContactPropsTest, RampTurnsTheRunUpTheSlope) {
    struct Case {
        float tilt;
        Vector3 expected;
    } cases[] = {{30, {1, 0.57735f, 0}}, {330, {-1, 0.57735f, 0}}, {0, {-1, 0, 0}}};
    for (auto& tc : cases) {
        engine::Engine::Reset();
        engine::Object* o = engine::Engine::CreateObject("ramp");
        o->transform().SetLocalEulerAngles({0, 0, tc.tilt});
        Ramp* r = o->AddComponent<Ramp>();
        EXPECT_NEAR(r->GetRampDirection().x, tc.expected.x, 1e-4f) << tc.tilt;
        EXPECT_NEAR(r->GetRampDirection().y, tc.expected.y, 1e-4f) << tc.tilt;
    }
    SetUp();
    Race();
    racer->PlaceAt({150, 1.0f, 0});
    engine::LogCapture log;
    ASSERT_TRUE(RunUntil([&] { return log.Contains("ramp OnCollisionEnter"); }, 2400));
    EXPECT_NEAR(racer->GetMoveDirection().y, std::tan(20 * engine::Mathf::Deg2Rad), 1e-3f);
}

TEST_F(ContactPropsTest, SlideFactorTable) {
    engine::Object* a = engine::Engine::CreateObject("a");
    engine::Object* b = engine::Engine::CreateObject("b");
    a->transform().SetPosition({0, 0, 0});
    b->transform().SetPosition({10, 0, 0});
    SlidePlatform* s = engine::Engine::CreateObject("slide")->AddComponent<SlidePlatform>();
    s->slideSpeedPower = 2;
    s->distancePower = 1.5f;
    EXPECT_EQ(s->GetSlidePower({5, 0, 0}), 2.0f);  // plain form
    s->useDistancePower = true;
    s->distanceStartTransform = a;
    s->distanceFinishTransform = b;
    struct Case {
        float x, expected;
    } cases[] = {{0, 3}, {-4, 3}, {5, 1.5f}, {10, 0}, {25, 3}};
    for (auto& tc : cases) EXPECT_NEAR(s->GetSlidePower({tc.x, 0, 0}), tc.expected, 1e-4f) << tc.x;
    // Coinciding ends have no length: the plain power, with a log line, never NaN.
    b->transform().SetPosition({0, 0, 0});
    engine::LogCapture log;
    EXPECT_EQ(s->GetSlidePower({3, 0, 0}), 2.0f);
    EXPECT_TRUE(log.Contains("distance ends coincide"));
}

TEST_F(ContactPropsTest, SlideSpeedsTheRacerUpAndEndsOnPlainGround) {
    Race();
    racer->PlaceAt({174, 1.0f, 0});
    ASSERT_TRUE(RunUntil([&] { return racer->GetCurrentAnim()->GetBool("isSliding"); }, 200));
    EXPECT_FLOAT_EQ(racer->GetSpeedMultiplier(), 1.5f);
    EXPECT_EQ(racer->GetMoveDirection(), Vector3(1, 0, 0));
    ASSERT_TRUE(RunUntil([&] { return !racer->GetCurrentAnim()->GetBool("isSliding"); }, 200));
    EXPECT_GT(Position(racer).x, 190);
    EXPECT_EQ(racer->GetSpeedMultiplier(), 1.0f);
}
