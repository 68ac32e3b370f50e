// The rope ride on the rope fixture: the racer prefab in the real Bullet world, stepped frame by frame.
#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/physics/ConeTwistJoint.h"
#include "game/props/PlatformBase.h"
#include "game/props/Rope.h"
#include "game/props/RopeExit.h"
#include "game/props/RopeSpawn.h"
#include "game/racers/AIPlayerNew.h"
#include "game/racers/RacerTestSupport.h"
#include "game/racers/rides/RopeControl.h"

using engine::Vector3;

namespace {

// Hangs a racer's weight (its mass under its own gravity) on the segment it holds, every physics step.
class RacerWeight : public engine::Component {
public:
    engine::Handle<Controller> racer;
    void FixedUpdate() override {
        Controller* c = racer.Get();
        if (!c || c->GetState() != PlayerState::OnRope) return;
        RopeControl* rc = c->GetComponent<RopeControl>();
        Rope* seg = rc ? rc->activeRope.Get() : nullptr;
        if (seg && seg->body) seg->body->AddForce({0, -c->GetRigidbody()->mass * c->gravity, 0});
    }
};

}  // namespace

class RopeRideTest : public RacerTest {
protected:
    Controller* racer = nullptr;
    Controller* ai = nullptr;
    RopeControl* control = nullptr;
    RopeSpawn* spawn = nullptr;

    void Race() {
        LoadFixture("rides/rope.json");
        StartRace();
        racer = Racer("Player");
        ai = Racer("AIPlayer");
        ASSERT_TRUE(racer && ai);
        control = racer->GetComponent<RopeControl>();
        spawn = engine::Engine::FindObjectOfType<RopeSpawn>();
        ASSERT_TRUE(control && spawn);
        ASSERT_EQ(spawn->segments.size(), 14u);
        // The computer racer is only wanted where a test asks for it.
        if (engine::Object* o = ai->gameObject()) o->SetActive(false);
    }
    Rope* Segment(int i) const { return spawn->segments[i]->GetComponent<Rope>(); }
    Rope* Settings() const { return spawn->templateRope.Get(); }
    // Racing, in the air beside the rope, nothing pending and no platform remembered.
    void HangBeside(Vector3 at, Vector3 dir = {1, 0, 0}) {
        PlaceFree(racer, at, PlayerState::OnAir, dir);
    }
    void HoldChainStill() {
        for (auto& h : spawn->segments) h->SetKinematic(true);
    }
};

// The grab through contact routing on the real course: a tap at the edge jumps the racer into the
// rope, it climbs with the chain under it, lets go at the exit marker and lands on the ledge.
TEST_F(RopeRideTest, JumpInClimbWithTheRopeAndLetGoAtTheExitOntoTheLedge) {
    Race();
    ASSERT_TRUE(RunUntil([&] { return Position(racer).x > -1.0f; }, 240));
    Tap();
    ASSERT_TRUE(RunUntil([&] { return racer->GetState() == PlayerState::OnRope; }, 120));
    EXPECT_TRUE(racer->GetAnimBool("OnRope"));
    EXPECT_TRUE(racer->IsDoubleJumped());
    EXPECT_EQ(racer->GetLastPlatform(), Settings());
    EXPECT_EQ(Position(racer).z, 0.0f);
    float lastY = Position(racer).y, grabY = lastY, worstFollow = 0;
    int frames = 0;
    while (racer->GetState() == PlayerState::OnRope && frames++ < 600) {
        Frame();
        const float y = Position(racer).y;
        if (racer->GetState() != PlayerState::OnRope) break;
        EXPECT_GT(y, lastY) << "climbs every frame";
        lastY = y;
        // It hangs on the segment nearest to it, wherever the chain has swung.
        Rope* held = control->activeRope.Get();
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held, spawn->GetClosestRopePart(Position(racer)));
        if (frames > 10) worstFollow = std::max(worstFollow, std::abs(Position(racer).x - held->transform().position().x));
        if (frames == 10) {
            EXPECT_EQ(racer->GetCurrentAnim()->Pose().kind, engine::PoseKind::Rope) << "the figure hangs on";
        }
    }
    EXPECT_EQ(racer->GetState(), PlayerState::OnAir) << "the exit marker lets go";
    EXPECT_GT(lastY, grabY + 1.0f);
    EXPECT_LT(worstFollow, 0.5f);
    EXPECT_FALSE(racer->GetAnimBool("OnRope"));
    EXPECT_TRUE(racer->GetAnimBool("isJumped"));
    EXPECT_EQ(racer->GetMoveDirection(), Settings()->GetExitDirection());
    EXPECT_FALSE(racer->moveForceDisabled) << "segments keep the drive on";
    ASSERT_TRUE(RunUntil([&] { return racer->GetState() == PlayerState::OnGround; }, 120));
    EXPECT_NEAR(Position(racer).y, 4.0f, 0.1f);
    EXPECT_GT(Position(racer).x, 7.0f) << "on the ledge";
    EXPECT_EQ(racer->GetLastPlatform(), nullptr) << "landing forgets the rope";
}

// Numbers of the climb: with multiplier 1, move speed 10 and 0.02 s frames the first step rises
// 0.04 and the speed factor eases 0.2, 0.232, 0.263 ... toward 1.
TEST_F(RopeRideTest, TheClimbStartsAtAFifthOfItsSpeedAndEasesUp) {
    Race();
    HoldChainStill();
    for (int i = 0; i < 14; ++i) Segment(i)->ropeMultiplier = 1;
    racer->moveSpeed = 10;
    HangBeside({3.2f, 2, 0});
    engine::Time::deltaTime = 0.02f;
    control->StartRope(Segment(8));
    ASSERT_EQ(racer->GetState(), PlayerState::OnRope);
    EXPECT_NEAR(Position(racer).y, 2.04f, 1e-4f);
    float y = Position(racer).y;
    for (float m : {0.232f, 0.26272f, 0.29221f}) {
        engine::Engine::RunFrame(0.02f);
        EXPECT_NEAR(Position(racer).y - y, 10 * m * 0.02f, 1e-4f) << "speed factor " << m;
        y = Position(racer).y;
    }
}

// Where the racer hangs: the snap puts it 0.3 right of the grabbed segment at depth 0; the climb
// follows the segment at the offset mirrored by the running direction; the exit puts it back at
// depth 0.
TEST_F(RopeRideTest, HangOffsetIsMirroredByTheRunningDirection) {
    Race();
    HoldChainStill();
    control->ropeOffset = {0.4f, 0, 0.25f};
    struct Row {
        float dirX, side;
    };
    for (const Row& row : std::vector<Row>{{1, -1}, {-1, 1}}) {
        SCOPED_TRACE(row.dirX);
        HangBeside({4.5f, 3, 0.7f}, {row.dirX, 0, 0});
        engine::Time::deltaTime = 0;  // the first step inside the grab moves nothing
        Rope* seg = Segment(7);
        const float sx = seg->transform().position().x;
        control->StartRope(seg);
        ASSERT_EQ(racer->GetState(), PlayerState::OnRope);
        EXPECT_NEAR(Position(racer).x, sx + 0.3f, 1e-5f);
        // The first climb step runs inside the grab and already takes the hang depth.
        EXPECT_NEAR(Position(racer).z, row.side * 0.25f, 1e-5f);
        // Frames long enough for the x ease to arrive in one step.
        engine::Engine::RunFrame(0.05f);
        EXPECT_NEAR(Position(racer).x, sx + row.side * 0.4f, 1e-5f);
        EXPECT_NEAR(Position(racer).z, row.side * 0.25f, 1e-5f);
        control->ExitRope();
        EXPECT_EQ(Position(racer).z, 0.0f);
    }
}

// The jump exit on a tap: the copied exit settings, no double jump left, the rope remembered.
TEST_F(RopeRideTest, ATapJumpsOffWithTheRopesExitSettings) {
    Race();
    HoldChainStill();
    HangBeside({3.8f, 3, 0}, {-1, 0, 0});
    control->StartRope(Segment(7));
    ASSERT_EQ(racer->GetState(), PlayerState::OnRope);
    Frame(10);
    Tap();
    Frame();
    const int steps = engine::Physics::StepCount();
    while (engine::Physics::StepCount() == steps) Frame();  // the step that takes the impulse
    EXPECT_EQ(racer->GetState(), PlayerState::OnAir);
    EXPECT_FALSE(control->IsClimbing());
    EXPECT_EQ(racer->GetMoveDirection(), Vector3(1, 0, 0));
    EXPECT_GT(Velocity(racer).y, 9.0f) << "the exit force (5, 11) as an impulse";
    EXPECT_GT(Velocity(racer).x, 4.0f);
    EXPECT_TRUE(racer->IsDoubleJumped());
    EXPECT_FALSE(racer->Jump()) << "no jump left in the air";
}

// Every segment of one rope counts as the same prop until the racer lands; props may be off for the
// racer; and a racer on another ride is not taken.
TEST_F(RopeRideTest, RefusedGrabsChangeNothing) {
    Race();
    HoldChainStill();
    HangBeside({3.8f, 5, 0});
    control->StartRope(Segment(5));
    control->ExitRope();
    ASSERT_EQ(racer->GetState(), PlayerState::OnAir);
    control->activeRope = nullptr;
    for (int i : {0, 5, 6, 13}) {
        control->StartRope(Segment(i));
        EXPECT_EQ(racer->GetState(), PlayerState::OnAir) << "segment " << i << " of the rope just left";
    }
    struct Row {
        const char* what;
        void (*set)(Controller*);
    };
    const std::vector<Row> rows = {
        {"props off", [](Controller* c) { c->SetInteractionState(false); }},
        {"on a pole", [](Controller* c) { c->UpdateState(PlayerState::OnPole); }},
        {"on a zipline", [](Controller* c) { c->UpdateState(PlayerState::OnZipline); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HangBeside({3.8f, 5, 0});
        row.set(racer);
        const PlayerState before = racer->GetState();
        const Vector3 p = Position(racer);
        control->StartRope(Segment(6));
        EXPECT_EQ(racer->GetState(), before);
        EXPECT_EQ(Position(racer), p);
        EXPECT_FALSE(racer->GetAnimBool("OnRope"));
        EXPECT_EQ(control->activeRope.Get(), nullptr);
        control->activeRope = nullptr;
    }
    control->StartRope(nullptr);  // a rope with no segment to give
    EXPECT_NE(racer->GetState(), PlayerState::OnRope);
    // After landing the same rope takes the racer again.
    HangBeside({3.8f, 5, 0});
    control->StartRope(Segment(6));
    EXPECT_EQ(racer->GetState(), PlayerState::OnRope);
}

// A reset stops the climb and clears the rope state; a rope that disappears leaves the racer hanging
// until a tap.
TEST_F(RopeRideTest, ResetAndAVanishedRopeEndTheClimb) {
    Race();
    HangBeside({3.8f, 3, 0});
    control->StartRope(Segment(7));
    ASSERT_TRUE(control->IsClimbing());
    Frame(5);
    racer->ResetRacer();
    EXPECT_FALSE(control->IsClimbing());
    EXPECT_EQ(racer->GetState(), PlayerState::OnGround);
    EXPECT_FALSE(racer->GetAnimBool("OnRope"));
    EXPECT_EQ(racer->GetLastPlatform(), Settings()) << "the reset keeps the last platform";
    racer->isGamePlaying = false;
    racer->GetRigidbody()->SetKinematic(true);
    const Vector3 p = Position(racer);
    Frame(10);
    EXPECT_EQ(Position(racer), p) << "nothing moves the racer after the reset";

    racer->GetRigidbody()->SetKinematic(false);
    HangBeside({3.8f, 3, 0});
    control->StartRope(Segment(7));
    ASSERT_EQ(racer->GetState(), PlayerState::OnRope);
    engine::Engine::Destroy(spawn->gameObject()->parent());
    Frame(2);
    EXPECT_FALSE(control->IsClimbing());
    EXPECT_EQ(racer->GetState(), PlayerState::OnRope);
    const float y = Position(racer).y;
    Frame(10);
    EXPECT_EQ(Position(racer).y, y) << "hangs unmoved";
    Tap();
    Frame();
    EXPECT_EQ(racer->GetState(), PlayerState::OnAir);
}

// With neither a tap nor an exit marker the racer climbs on past the top, held at the top's x.
TEST_F(RopeRideTest, WithoutAnExitTheClimbGoesOnAboveTheTop) {
    Race();
    engine::Engine::FindObjectOfType<RopeExit>()->gameObject()->SetActive(false);
    HangBeside({3.8f, 6, 0});
    control->StartRope(Segment(5));
    ASSERT_TRUE(RunUntil([&] { return Position(racer).y > 13; }, 300));
    EXPECT_EQ(racer->GetState(), PlayerState::OnRope);
    EXPECT_EQ(control->activeRope.Get(), Segment(0));
    EXPECT_NEAR(Position(racer).x, 3.5f, 0.01f);
}

// The chain holds together with a racer's weight hung on it, at the usual frame and at frames of
// five physics steps each, for five times the steps of a ride.
TEST_F(RopeRideTest, TheChainStaysConnectedUnderARacersWeight) {
    for (float frame : {1.0f / 50, 0.1f}) {
        SCOPED_TRACE(frame);
        engine::Engine::Reset();
        Race();
        engine::Engine::FindObjectOfType<RopeExit>()->gameObject()->SetActive(false);
        engine::Engine::CreateObject("weight")->AddComponent<RacerWeight>()->racer = racer;
        // A slow climb from the lower end, so the weight hangs on the swinging part all along.
        for (int i = 0; i < 14; ++i) Segment(i)->ropeMultiplier = 0.05f;
        HangBeside({3.8f, -2.5f, 0});
        control->StartRope(Segment(12));
        ASSERT_EQ(racer->GetState(), PlayerState::OnRope);
        const int steps = engine::Physics::StepCount();
        float worstJoint = 0, worstGap = 0;
        while (engine::Physics::StepCount() < steps + 5 * 250) {
            engine::Engine::RunFrame(frame);
            for (size_t i = 1; i < spawn->segments.size(); ++i) {
                const float gap = (spawn->segments[i]->transform().position() -
                                   spawn->segments[i - 1]->transform().position()).magnitude();
                worstGap = std::max(worstGap, std::abs(gap - 1.0f));
                worstJoint = std::max(worstJoint, spawn->segments[i]->GetComponent<engine::ConeTwistJoint>()->AnchorError());
            }
        }
        EXPECT_EQ(racer->GetState(), PlayerState::OnRope);
        EXPECT_LT(Position(racer).y, 10.0f) << "still on the rope's length";
        EXPECT_LT(worstJoint, 0.05f);
        EXPECT_LT(worstGap, 0.05f) << "neighbouring segments stay one length apart";
    }
}

// A computer racer jumps at the marker, rides the rope up and finishes; the player's racer, never
// tapping, runs off the edge into the rope and finishes too; and a racer that ends up in the pit is
// caught by the rope there and climbs out to the finish.
TEST_F(RopeRideTest, BothRacersRideThroughAndFinish) {
    LoadFixture("rides/rope.json");
    StartRace();
    racer = Racer("Player");
    ai = Racer("AIPlayer");
    ASSERT_TRUE(racer && ai);
    ai->SetAIHardness(50);
    bool finished[2] = {false, false}, rode[2] = {false, false};
    float lowest[2] = {10, 10};
    Controller::LapFinishedEvent.Subscribe([&](Controller* c) { finished[c == ai] = true; });
    RunUntil([&] {
        for (Controller* c : {racer, ai}) {
            rode[c == ai] |= c->GetState() == PlayerState::OnRope;
            lowest[c == ai] = std::min(lowest[c == ai], Position(c).y);
        }
        return finished[0] && finished[1];
    }, 60 * 20);
    Controller::LapFinishedEvent.Clear();
    EXPECT_TRUE(rode[0] && rode[1]);
    EXPECT_TRUE(finished[0]) << "player stopped at " << Position(racer).x << ", " << Position(racer).y;
    EXPECT_TRUE(finished[1]) << "computer racer stopped at " << Position(ai).x << ", " << Position(ai).y;
    EXPECT_GT(lowest[1], 0.5f) << "the computer racer jumped across";

    racer->ResetLastPlatform();
    racer->PlaceAt({1.0f, -3.0f, 0});
    racer->SetMoveDirection({1, 0, 0});
    racer->UpdateState(PlayerState::OnAir);
    finished[0] = rode[0] = false;
    Controller::LapFinishedEvent.Subscribe([&](Controller* c) { finished[c == ai] = true; });
    RunUntil([&] {
        rode[0] |= racer->GetState() == PlayerState::OnRope && Position(racer).y < -1.0f;
        return finished[0];
    }, 60 * 20);
    Controller::LapFinishedEvent.Clear();
    EXPECT_TRUE(rode[0]) << "caught in the pit";
    EXPECT_TRUE(finished[0]) << "stopped at " << Position(racer).x << ", " << Position(racer).y;
}
