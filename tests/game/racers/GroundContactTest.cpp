// Resting contact as the racer feels it: fixture levels under tests/fixtures/ground run frame by frame
// with the real prefab and Bullet world, traced per frame.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/Physics.h"
#include "game/racers/RacerTestSupport.h"

using engine::Vector3;

namespace {

struct GroundCase {
    const char* fixture;
    float speed;        // speed multiplier set at the start
    float jumpFactor;   // the ground jump's power relative to jumpPower
};

struct Trace {
    int frames = 0, notOnGround = 0, fallingPose = 0;
    float maxUp = 0;            // peak upward speed while running (no jump in flight)
    float worstBrake = 0;       // largest drop of vx in one step beyond what the easing gives
    int taps = 0, weak = 0, refused = 0;
    float worstSink = 0;        // deepest a landing went below the resting height
    int bounces = 0;            // landings that left the ground again before the next tap
};

std::string Describe(const Trace& t) {
    return "off ground " + std::to_string(t.notOnGround) + "/" + std::to_string(t.frames) + ", falling pose " +
           std::to_string(t.fallingPose) + ", peak up " + std::to_string(t.maxUp) + ", brake " +
           std::to_string(t.worstBrake) + ", taps " + std::to_string(t.taps) + " weak " + std::to_string(t.weak) +
           " refused " + std::to_string(t.refused) + ", sink " + std::to_string(t.worstSink) + ", bounces " +
           std::to_string(t.bounces);
}

}  // namespace

class GroundContactTest : public RacerTest {
protected:
    static float RestHeight(Controller* c) {
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(Position(c), Vector3::down(), &hit, 3.0f, 4352)) return -1e9f;
        return hit.point.y + 1.0f;
    }
    static Trace RunCase(const GroundCase& gc, int runFrames, int tapCount);
};

// Runs the racer over the fixture: first untouched, then with taps spaced at varying phases.
Trace GroundContactTest::RunCase(const GroundCase& gc, int runFrames, int tapCount) {
    Trace t;
    Controller* c = nullptr;
    {
        engine::Object* o = engine::Engine::Find("Player");
        c = o ? o->GetComponent<Controller>() : nullptr;
    }
    if (!c) return t;
    c->SetSpeedMultiplier(gc.speed);
    const float k = std::clamp(3.3f * engine::Time::fixedDeltaTime, 0.0f, 1.0f);
    auto watchFrame = [&](bool running, float& lastVx, int& lastSteps) {
        const float target = c->GetMoveDirection().x * c->moveSpeed * c->GetSpeedMultiplier();
        const bool sliding = c->GetAnimBool("isSliding");
        Frame();
        int steps = engine::Physics::StepCount();
        Vector3 v = c->GetRigidbody()->velocity();
        if (running) {
            ++t.frames;
            if (c->GetState() != PlayerState::OnGround) ++t.notOnGround;
            t.maxUp = std::max(t.maxUp, v.y);
            if (!c->GetCurrentAnim()->GetBool("OnGround")) ++t.fallingPose;
            if (steps - lastSteps == 1 && !sliding) {
                float eased = lastVx + (target - lastVx) * k;
                if (target >= lastVx) t.worstBrake = std::max(t.worstBrake, eased - v.x);
            }
        }
        lastVx = v.x;
        lastSteps = steps;
    };
    float lastVx = 0;
    int lastSteps = engine::Physics::StepCount();
    for (int i = 0; i < runFrames; ++i) watchFrame(true, lastVx, lastSteps);
    for (int n = 0; n < tapCount; ++n) {
        float y0 = Position(c).y;
        float jumpTime = c->GetLastJumpTime();
        Tap();
        watchFrame(false, lastVx, lastSteps);
        ++t.taps;
        if (c->GetLastJumpTime() == jumpTime) {
            ++t.refused;
            continue;
        }
        // The air jump restarts with less power and spends the double jump.
        float peak = y0;
        bool rising = true;
        int airFrames = 0;
        for (int f = 0; f < 180 && (rising || c->GetState() != PlayerState::OnGround); ++f) {
            watchFrame(false, lastVx, lastSteps);
            peak = std::max(peak, Position(c).y);
            if (Velocity(c).y < 0) rising = false;
            ++airFrames;
        }
        float ground = 15.0f * gc.jumpFactor;
        float expectedRise = ground * ground / 80.0f;
        if (peak - y0 < expectedRise * 0.85f) ++t.weak;
        // After touching down: how deep, and does it stay down.
        float landRest = RestHeight(c);
        float low = Position(c).y;
        bool left = false;
        int wait = 12 + (n * 7) % 17;
        for (int f = 0; f < wait; ++f) {
            watchFrame(true, lastVx, lastSteps);
            low = std::min(low, Position(c).y);
            if (c->GetState() != PlayerState::OnGround) left = true;
        }
        t.worstSink = std::max(t.worstSink, landRest - low);
        if (left) ++t.bounces;
    }
    return t;
}

// Every row runs the real prefab over its fixture: the racer reads OnGround on every running
// frame, its animator never shows the falling pose, joins and slide ends neither lift nor brake it,
// and every tap is a full ground jump that lands without sinking or bouncing.
TEST_F(GroundContactTest, TracedTableOverFlatJointedSlopedAndSlideEndGround) {
    const std::vector<GroundCase> cases = {
        {"ground/flat.json", 1.0f, 1.0f},     {"ground/flat.json", 1.4f, 1.0f},
        {"ground/flat.json", 2.0f, 1.0f},     {"ground/jointed.json", 1.0f, 1.0f},
        {"ground/jointed.json", 1.4f, 1.0f},  {"ground/jointed.json", 2.0f, 1.0f},
        {"ground/downhill.json", 1.0f, 1.0f}, {"ground/downhill.json", 1.4f, 1.0f},
        {"ground/downhill.json", 2.0f, 1.0f}, {"ground/slide.json", 1.0f, 1.0f},
        {"ground/slide.json", 1.4f, 1.0f},    {"ground/slide.json", 2.0f, 1.0f},
        {"ground/forcepad.json", 1.0f, 1.35f}, {"ground/forcepad.json", 1.4f, 1.35f},
        {"ground/forcepad.json", 2.0f, 1.35f},
    };
    for (const GroundCase& gc : cases) {
        SCOPED_TRACE(std::string(gc.fixture) + " at " + std::to_string(gc.speed) + "x");
        SetUp();
        LoadFixture(gc.fixture);
        StartRace();
        Trace t = RunCase(gc, 240, 10);
        SCOPED_TRACE(Describe(t));
        EXPECT_EQ(t.notOnGround, 0);
        EXPECT_EQ(t.fallingPose, 0);
        EXPECT_LT(t.maxUp, 0.3f);
        EXPECT_LT(t.worstBrake, 0.05f);
        EXPECT_EQ(t.taps, 10);
        EXPECT_EQ(t.weak, 0);
        EXPECT_EQ(t.refused, 0);
        EXPECT_LT(t.worstSink, 0.02f);
        EXPECT_EQ(t.bounces, 0);
    }
}

// A box of any length holds a racer: standing near its far end and running along it for longer
// than a race lasts, the racer stays on the top face.
TEST_F(GroundContactTest, LongBoxesHoldTheRacerIndefinitely) {
    struct Case {
        float length;
        bool running;
    };
    const Case cases[] = {{400, true}, {1000, true}, {1000, false}, {5000, true}, {5000, false}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(std::to_string(tc.length) + (tc.running ? " running" : " standing"));
        SetUp();
        LoadFixture("ground/longbox.json");
        engine::Object* ground = engine::Engine::Find("ground");
        ASSERT_NE(ground, nullptr);
        ground->transform().SetLocalScale({tc.length, 1, 4});
        ground->transform().SetPosition({tc.length * 0.5f - 10, -0.5f, 0});
        Controller* c = Racer();
        // Standing where the box is longest on either side makes no difference; near the end does.
        const float x0 = tc.running ? 0.0f : tc.length - 30;
        c->transform().SetPosition({x0, 1.0f, 0});
        StartRace();
        c->PlaceAt({x0, 1.0f, 0});
        if (!tc.running) c->SetMoveDirection(Vector3::zero());
        float lowest = Position(c).y;
        int offGround = 0;
        for (int f = 0; f < 60 * 40; ++f) {
            Frame();
            lowest = std::min(lowest, Position(c).y);
            if (c->GetState() != PlayerState::OnGround) ++offGround;
        }
        EXPECT_GT(lowest, 0.98f);
        EXPECT_EQ(offGround, 0);
        if (tc.running) {
            EXPECT_GT(Position(c).x, 300.0f);
        }
    }
}

// The landing after a wall slide comes in just below the sweep's speed, faster ones above it; on
// one box or on a join, none sinks visibly or bounces.
TEST_F(GroundContactTest, FastLandingsNeitherSinkNorBounce) {
    const float speeds[] = {-6, -11, -12.4f, -14, -20, -30};
    for (const char* fixture : {"ground/flat.json", "ground/jointed.json"})
        for (float vy : speeds) {
            SCOPED_TRACE(std::string(fixture) + " at " + std::to_string(vy));
            SetUp();
            LoadFixture(fixture);
            StartRace();
            Controller* c = Racer();
            c->SetMoveDirection(Vector3::zero());
            // Over the join between the first two tiles of the jointed ground (x 5), or anywhere.
            c->PlaceAt({5.0f, 2.0f, 0});
            c->GetRigidbody()->SetVelocity({0, vy, 0});
            float lowest = 2.0f;
            bool landed = false, left = false;
            for (int f = 0; f < 60; ++f) {
                Frame();
                lowest = std::min(lowest, Position(c).y);
                if (c->GetState() == PlayerState::OnGround && Velocity(c).y > -0.5f) {
                    landed = true;
                } else if (landed) {
                    left = true;
                }
            }
            EXPECT_TRUE(landed);
            EXPECT_FALSE(left);
            EXPECT_GT(lowest, 0.98f);
            EXPECT_NEAR(Position(c).y, 1.0f, 0.005f);
        }
}
