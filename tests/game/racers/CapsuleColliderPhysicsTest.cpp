// The world capsule of a capsule collider, its overlap query and the hit ordering.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/racers/CapsuleColliderPhysics.h"

using engine::Vector3;

// The reset on both sides of a test matters because the overlap test leaves its probe and boxes
// undestroyed.
class CapsuleColliderPhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Reset(); }
    void TearDown() override { engine::Engine::Reset(); }
};

TEST_F(CapsuleColliderPhysicsTest, WorldCapsuleTable) {
    // The radius grows with the larger scale across the axis, and each end lies half the scaled
    // height minus that radius from the centre, never less than 0. Row one gives 2 / 2 - 0.5 =
    // 0.5; row two has radius 0.5 * 3 = 1.5 against a half height of 1, so both ends meet at the
    // centre. p0 is the end on the positive side.
    struct Case {
        Vector3 scale;
        int direction;
        float height;
        Vector3 p0, p1;
        float radius;
    } cases[] = {
        {{1, 1, 1}, 1, 2, {0, 0.5f, 0}, {0, -0.5f, 0}, 0.5f},
        {{2, 1, 3}, 1, 2, {0, 0, 0}, {0, 0, 0}, 1.5f},      // taller radius than height: a sphere
        {{-2, 1, 1}, 1, 2, {0, 0, 0}, {0, 0, 0}, 1.0f},     // negative scale counts by its size
        {{1, 1, 1}, 1, 1, {0, 0, 0}, {0, 0, 0}, 0.5f},      // height exactly twice the radius
        {{1, 1, 1}, 0, 3, {1, 0, 0}, {-1, 0, 0}, 0.5f},
        {{1, 1, 1}, 7, 2, {0, 0, 0}, {0, 0, 0}, 0.0f},      // no such axis
    };
    for (auto& tc : cases) {
        engine::Object* o = engine::Engine::CreateObject("c");
        o->transform().SetLocalScale(tc.scale);
        auto* cap = o->AddComponent<engine::CapsuleCollider>();
        cap->radius = 0.5f;
        cap->height = tc.height;
        cap->direction = tc.direction;
        Vector3 p0, p1;
        // Starts at -1 so that the 0 expected for an unknown axis has to be written by the call.
        float r = -1;
        CapsuleColliderPhysics::ToWorldSpaceCapsule(*cap, p0, p1, r);
        EXPECT_EQ(p0, tc.p0);
        EXPECT_EQ(p1, tc.p1);
        EXPECT_FLOAT_EQ(r, tc.radius);
        engine::Engine::Destroy(o);
    }
}

TEST_F(CapsuleColliderPhysicsTest, OverlapHonoursTheMaskAndSortsHits) {
    engine::Object* probe = engine::Engine::CreateObject("probe");
    probe->layer = 2;  // out of the mask, as the probing racer's own capsule would be
    auto* cap = probe->AddComponent<engine::CapsuleCollider>();
    cap->isTrigger = true;
    engine::Object* near = engine::Engine::CreateObject("near");
    near->layer = 8;
    near->transform().SetPosition({0.8f, 0, 0});
    near->AddComponent<engine::BoxCollider>();
    // As far from the probe as the other box, on the opposite side, so only its layer can keep it
    // out of the result.
    engine::Object* hidden = engine::Engine::CreateObject("hidden");
    hidden->layer = 2;
    hidden->transform().SetPosition({-0.8f, 0, 0});
    hidden->AddComponent<engine::BoxCollider>();
    // -5 has every bit set except bit 2, so layer 8 is searched and layer 2 is not.
    auto hits = CapsuleColliderPhysics::OverlapCapsuleCollider(*cap, -5);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->gameObject(), near);

    std::vector<engine::RaycastHit> list(4);
    float d[] = {3, 1, 2, 0.5f};
    for (int i = 0; i < 4; ++i) list[i].distance = d[i];
    // The second argument limits the sort to that many leading hits: 0 leaves 3, 1, 2, 0.5 alone,
    // 2 gives 1, 3, 2, 0.5, and 99, beyond the list's end, sorts all four.
    CapsuleColliderPhysics::SortHitsByDistance(list, 0);
    EXPECT_EQ(list[0].distance, 3);
    CapsuleColliderPhysics::SortHitsByDistance(list, 2);
    EXPECT_EQ(list[0].distance, 1);
    EXPECT_EQ(list[3].distance, 0.5f);
    CapsuleColliderPhysics::SortHitsByDistance(list, 99);
    EXPECT_EQ(list[0].distance, 0.5f);
    EXPECT_EQ(list[3].distance, 3);
    EXPECT_EQ(CapsuleColliderPhysics::Comparer().Compare(list[1], list[1]), 0);
}
