// The rope chain built from the rope block, in the real Bullet world, stepped frame by frame.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/render/MeshRenderer.h"
#include "game/props/Rope.h"
#include "game/props/RopeSpawn.h"
#include "game/racers/RacerTestSupport.h"

using engine::Vector3;

namespace {

// The rope block placed on its own; its spawner starts on the next frame.
RopeSpawn* PlaceRopeBlock(Vector3 at = {}) {
    engine::Object* block = engine::Instantiate(engine::PrefabRef{"prefabs/blocks/rope.json"});
    if (!block) return nullptr;
    // The position is set before the spawner starts, so the chain is laid out from here. Tests use
    // the same gap before the first frame to change the level data.
    block->transform().SetPosition(at);
    return block->GetComponentInChildren<RopeSpawn>();
}

float MaxJointError(const RopeSpawn* spawn) {
    // Segments with no joint or a disabled one are passed over, so a chain without any enabled
    // joint gives 0.
    float worst = 0;
    for (const auto& h : spawn->segments)
        if (auto* j = h->GetComponent<engine::ConeTwistJoint>())
            if (j->enabled()) worst = std::max(worst, j->AnchorError());
    return worst;
}

}  // namespace

class RopeChainTest : public RacerTest {};

TEST_F(RopeChainTest, BuildsAJointedChainFromTheTopDownToTheFinishMarker) {
    RopeSpawn* spawn = PlaceRopeBlock({20, 0, 0});
    ASSERT_NE(spawn, nullptr);
    Frame();
    // 10 from the start point (11 - 1) down to the marker at -3.5: ropeDistance 6.75, 13 + 1 segments.
    EXPECT_FLOAT_EQ(spawn->ropeDistance, 6.75f);
    // The drop from 10 to -3.5 is 13.5, and ropeDistance is half of it. Thirteen whole segments of
    // length 1 fit, and one more is added for the top.
    ASSERT_EQ(spawn->segments.size(), 14u);
    EXPECT_EQ(spawn->startLocalPosition, Vector3(0, 10, 0));
    EXPECT_EQ(spawn->GetStartPosition(), Vector3(23.5f, 10, 0));
    EXPECT_EQ(spawn->GetFinishPosition(), Vector3(23.5f, -3.5f, 0));
    Rope* settings = spawn->templateRope.Get();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->gameObject()->name, "rope_platform");
    // The settings object stays as the source of the rope's values, while its own mesh and
    // collider are off so that only the segments are seen and touched.
    EXPECT_FALSE(settings->GetComponent<engine::MeshRenderer>()->enabled());
    EXPECT_FALSE(settings->GetComponent<engine::BoxCollider>()->enabled());
    for (size_t i = 0; i < spawn->segments.size(); ++i) {
        SCOPED_TRACE(i);
        engine::Rigidbody* rb = spawn->segments[i].Get();
        ASSERT_NE(rb, nullptr);
        EXPECT_EQ(rb->gameObject()->parent(), spawn->gameObject());
        EXPECT_TRUE(rb->gameObject()->activeInHierarchy());
        // One frame in, the chain has barely moved from where it was laid out.
        Vector3 laid = spawn->transform().TransformPoint({0, 10.0f - i, 0});
        // The laid heights run from 10 for the first segment down to -3 for the last, one unit
        // apart.
        EXPECT_LT((rb->transform().position() - laid).magnitude(), 0.05f);
        // The kinematic top segment is what the rest hangs from; forces do not move it, while the
        // others swing freely.
        EXPECT_EQ(rb->isKinematic, i == 0);
        // Freezing z keeps the swing in the x-y plane, which the exact z comparison in the next
        // test relies on.
        EXPECT_EQ(rb->constraints, engine::RigidbodyConstraints::FreezePositionZ);
        auto* joint = rb->GetComponent<engine::ConeTwistJoint>();
        // The top segment has no neighbour above it, and i - 1 would wrap around for an unsigned
        // 0.
        if (i > 0) {
            EXPECT_EQ(joint->connectedBody.Get(), spawn->segments[i - 1].Get());
        }
        Rope* r = rb->GetComponent<Rope>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetParentRope(), settings);
        EXPECT_EQ(r->ParentRope(), settings);
        EXPECT_EQ(r->RopeManager(), spawn);
        // Segments repeat the exit values of the settings object, so it makes no difference which
        // part of the rope is asked.
        EXPECT_EQ(r->GetExitForce(), settings->GetExitForce());
        EXPECT_EQ(r->GetRopeSpeedMultiplier(), settings->GetRopeSpeedMultiplier());
        EXPECT_EQ(r->GetExitDirection(), settings->GetExitDirection());
        EXPECT_FALSE(r->disabledXVelocity);
    }
}

TEST_F(RopeChainTest, TheFirstPushSwingsTheChainTowardPlusXAndTheJointsHold) {
    RopeSpawn* spawn = PlaceRopeBlock();
    ASSERT_NE(spawn, nullptr);
    Frame();
    engine::Rigidbody* bottom = spawn->segments.back().Get();
    float maxX = 0, worst = 0;
    for (int f = 0; f < 5 * 60; ++f) {
        Frame();
        // The highest x of the whole five seconds is kept, because the chain may be on its way
        // back when the run ends.
        maxX = std::max(maxX, bottom->transform().position().x);
        worst = std::max(worst, MaxJointError(spawn));
        // An ASSERT ends the test at the first drift instead of repeating the failure for up to
        // 300 frames.
        ASSERT_EQ(bottom->transform().position().z, 0.0f);
    }
    // The rope hangs at x 3.5, so the bottom has to get more than 0.05 beyond its resting place.
    EXPECT_GT(maxX, 3.5f + 0.05f) << "the push swings it toward +x";
    EXPECT_LT(worst, 0.05f);
    EXPECT_EQ(spawn->segments[0]->transform().position(), Vector3(3.5f, 10, 0)) << "the top stays put";
}

// The lower 30 % (rounded up), at most the lower 7, lose 0.1 x index of their drag, never below 0.
TEST_F(RopeChainTest, DragFallsTowardTheLowerEnd) {
    struct Row {
        int count, first;
    };
    // Worked through: 14 segments give 4.2, rounded up to 5, so the first index is 14 - 5 = 9.
    // With 23 it is 6.9, so 7 and index 16. With 24 it would be 8, but the limit of 7 gives 17. A
    // single segment rounds up to 1 and starts at 0.
    for (const Row& row : std::vector<Row>{{1, 0}, {5, 3}, {10, 7}, {14, 9}, {23, 16}, {24, 17}, {30, 23}, {90, 83}})
        EXPECT_EQ(RopeSpawn::FirstDragIndex(row.count), row.first) << row.count << " segments";

    // Built chains: the finish marker sets the count (start 10, segments 1 long).
    const float base = 2.5f;
    for (int count : {5, 10, 30}) {
        SCOPED_TRACE(count);
        // Clears the previous row's rope, so each count is built in an empty world.
        engine::Engine::Reset();
        RopeSpawn* spawn = PlaceRopeBlock();
        ASSERT_NE(spawn, nullptr);
        // For a count of 5 the marker sits at 6, a drop of 4 from the start at 10, which makes 4 +
        // 1 segments.
        spawn->ropeFinishPosition->transform().SetLocalPosition({0, 11.0f - count, 0});
        // The drag has to be on the template before the first frame, because that is when the
        // segments are made from it.
        spawn->segmentTemplate->drag = base;
        engine::LogCapture log;
        Frame();
        ASSERT_EQ(static_cast<int>(spawn->segments.size()), count);
        const int first = RopeSpawn::FirstDragIndex(count);
        for (int i = 0; i < count; ++i) {
            // With 30 segments the reduction starts at index 23, where 2.5 - 2.3 leaves 0.2. From
            // index 26 on the result would be negative and is held at 0.
            float expected = i < first ? base : std::max(0.0f, base - 0.1f * i);
            EXPECT_NEAR(spawn->segments[i]->drag, expected, 1e-5f) << "segment " << i;
        }
        // Only the longest chain gets far enough down for that: the last of 10 segments still has
        // 2.5 - 0.9 = 1.6.
        EXPECT_EQ(log.Contains("drag is too low"), count == 30);
    }
}

TEST_F(RopeChainTest, ARopeShorterThanOneSegmentIsOneKinematicSegmentThatNeverSwings) {
    RopeSpawn* spawn = PlaceRopeBlock();
    ASSERT_NE(spawn, nullptr);
    // The drop is 0.5, so no whole segment fits and only the added top one remains.
    spawn->ropeFinishPosition->transform().SetLocalPosition({0, 9.5f, 0});
    Frame();
    ASSERT_EQ(spawn->segments.size(), 1u);
    EXPECT_TRUE(spawn->segments[0]->isKinematic);
    Frame(120);
    EXPECT_EQ(spawn->segments[0]->transform().position(), Vector3(3.5f, 10, 0));
}

TEST_F(RopeChainTest, BadLevelDataBuildsNothingAndSaysWhy) {
    struct Row {
        const char* what;
        void (*spoil)(RopeSpawn*);
    };
    // Each row breaks one thing the spawner needs after the block is placed but before its first
    // frame. The zero scale is on y, the axis along which the segments are stacked.
    const std::vector<Row> rows = {
        {"no settings", [](RopeSpawn* s) { engine::Engine::Destroy(s->gameObject()->FindChild("rope_platform")); }},
        {"zero scale", [](RopeSpawn* s) { s->segmentTemplate->transform().SetLocalScale({1, 0, 1}); }},
        {"no template", [](RopeSpawn* s) { s->segmentTemplate = nullptr; }},
        {"no finish", [](RopeSpawn* s) { s->ropeFinishPosition = nullptr; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        engine::Engine::Reset();
        RopeSpawn* spawn = PlaceRopeBlock();
        ASSERT_NE(spawn, nullptr);
        // The handle shows whether the spawner itself is still there after the frames, which the
        // raw pointer could not tell.
        engine::Handle<RopeSpawn> h(spawn);
        row.spoil(spawn);
        engine::LogCapture log;
        Frame(3);
        ASSERT_TRUE(h);
        EXPECT_TRUE(h->segments.empty());
        EXPECT_TRUE(log.Contains("no chain built")) << ::testing::PrintToString(log.Texts());
        // With no segments to choose from, the search has to answer null.
        EXPECT_EQ(h->GetClosestRopePart({3.5f, 5, 0}), nullptr);
    }
}

TEST_F(RopeChainTest, ClosestPartIsTheNearestSegmentAndTheUpperOneOnATie) {
    RopeSpawn* spawn = PlaceRopeBlock();
    ASSERT_NE(spawn, nullptr);
    Frame();
    // Hold the chain still so the positions are exact.
    for (auto& h : spawn->segments) h->SetKinematic(true);
    auto seg = [&](int i) { return spawn->segments[i]->GetComponent<Rope>(); };
    // Heights are read from the live segments, since the one frame already run may have moved them
    // off their round starting values.
    auto y = [&](int i) { return spawn->segments[i]->transform().position().y; };
    EXPECT_EQ(spawn->GetClosestRopePart({3.5f, y(4) + 0.2f, 0}), seg(4));
    // This point is 2.5 to the side of the rope and still finds its segment, and the next two lie
    // far beyond the ends: distance does not rule a segment out.
    EXPECT_EQ(spawn->GetClosestRopePart({6.0f, y(7) - 0.3f, 0}), seg(7));
    EXPECT_EQ(spawn->GetClosestRopePart({3.5f, 50, 0}), seg(0));
    EXPECT_EQ(spawn->GetClosestRopePart({3.5f, -50, 0}), seg(13));
    EXPECT_EQ(spawn->GetClosestRopePart({3.5f, (y(5) + y(6)) * 0.5f, 0}), seg(5)) << "a tie goes to the upper";
}

// The racer's push acts for exactly one step, x 500, and never on a segment already moving fast.
TEST_F(RopeChainTest, APushActsOnceAndSkipsAFastSegment) {
    Frame();
    engine::Object* o = engine::Engine::CreateObject("loose");
    o->transform().SetPosition({0, 50, 0});
    auto* rb = o->AddComponent<engine::Rigidbody>();
    rb->mass = 2;
    // Without gravity and drag the push is the only thing that can change the speed.
    rb->useGravity = false;
    rb->drag = 0;
    Rope* r = o->AddComponent<Rope>();
    ASSERT_EQ(r->body.Get(), rb);
    struct Row {
        float startSpeed, expected;
    };
    // 1 x 500 for one 0.02 s step on a body of mass 2: +5.
    for (const Row& row : std::vector<Row>{{0, 5}, {1.5f, 6.5f}, {1.6f, 1.6f}}) {
        SCOPED_TRACE(row.startSpeed);
        rb->SetVelocity({row.startSpeed, 0, 0});
        r->AddForce({1, 0, 0});
        // A frame need not contain a physics step, so the loop counts steps. It waits for three
        // because a push that lingered would add 15 instead of 5.
        int steps = engine::Physics::StepCount();
        while (engine::Physics::StepCount() < steps + 3) Frame();
        EXPECT_NEAR(rb->velocity().x, row.expected, 1e-3f);
    }
}

// The design-time preview: the path a racer letting go halfway down would take, from that point on.
TEST_F(RopeChainTest, JumpPreviewStartsHalfwayDownTheRope) {
    RopeSpawn* spawn = PlaceRopeBlock();
    ASSERT_NE(spawn, nullptr);
    Frame();
    Rope* settings = spawn->templateRope.Get();
    // The rope starts at 10 and ropeDistance is 6.75, half its length, which puts the halfway
    // point at 3.25.
    EXPECT_EQ(settings->GetJumpPathStart(), Vector3(3.5f, 3.25f, 0));
    settings->CalculateJumpPath();
    ASSERT_GT(settings->jumpPath.size(), 2u);
    // The first point only has to be close to the start, not exactly on it.
    EXPECT_LT((settings->jumpPath.front() - Vector3(3.5f, 3.25f, 0)).magnitude(), 0.5f);
    EXPECT_GT(settings->jumpPath.back().x, 4.0f) << "carried forward by the exit force";
    settings->ResetPath();
    EXPECT_TRUE(settings->jumpPath.empty());
}
