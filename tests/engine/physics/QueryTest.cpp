/*
 * Checks the scene queries (rays, box casts, overlaps and shape data) against boxes, balls and
 * capsules at known places, so an expected distance can be worked out from a face or a tip.
 * Several tests run no step at all: queries pick up transform writes on their own, while edited
 * fields need a step first. Physics::queriesHitTriggers is shared state, and a test that changes
 * it sets it back to true.
 */
#include "PhysicsTestSupport.h"

namespace phystest {
namespace {

class QueryTest : public PhysicsTest {};

// Keeps the query's order, so comparing the names checks order as well as content.
std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->gameObject()->name);
    return out;
}

TEST_F(QueryTest, RaycastNearestHitMasksTriggersAndStartInside) {
    MakeBox("near", {5, 0, 0}, {1, 1, 1}, 3);             // face at x = 4.5
    MakeBox("far", {10, 0, 0}, {1, 1, 1}, 0);             // face at x = 9.5
    MakeBox("zone", {2, 0, 0}, {1, 1, 1}, 0, true);       // trigger, face at x = 1.5
    MakeBox("around", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 0);  // the ray starts inside it
    struct Case {
        int mask;
        QueryTriggerInteraction triggers;
        bool globalTriggers;
        const char* expected;
        float distance;
    } cases[] = {
        {~0, QueryTriggerInteraction::UseGlobal, true, "zone", 1.5f},
        {~0, QueryTriggerInteraction::Ignore, true, "near", 4.5f},
        {~0, QueryTriggerInteraction::UseGlobal, false, "near", 4.5f},
        {~0, QueryTriggerInteraction::Collide, false, "zone", 1.5f},
        {~(1 << 3), QueryTriggerInteraction::Ignore, true, "far", 9.5f},
        {1 << 5, QueryTriggerInteraction::Collide, true, nullptr, 0},
    };
    for (const Case& c : cases) {
        // Matters to the UseGlobal rows alone; Ignore and Collide override it, as the fourth row
        // shows by hitting the zone with it off.
        Physics::queriesHitTriggers = c.globalTriggers;
        RaycastHit hit;
        bool any = Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit, 100, c.mask, c.triggers);
        ASSERT_EQ(any, c.expected != nullptr) << c.mask;
        if (!any) continue;
        EXPECT_EQ(hit.gameObject()->name, c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-5f);
        EXPECT_EQ(hit.normal, Vector3(-1, 0, 0));
        EXPECT_NEAR(hit.point.x, c.distance, 1e-5f);
    }
    Physics::queriesHitTriggers = true;
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit, 1.4f)) << "max distance";
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, &hit, 100)) << "no direction";

    auto all = Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 100);
    // Sorted by distance although made in the order near, far, zone. The box around the start is
    // missing, as a ray does not report a shape it starts in.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].gameObject()->name, "zone");
    EXPECT_EQ(all[1].gameObject()->name, "near");
    EXPECT_EQ(all[2].gameObject()->name, "far");
}

TEST_F(QueryTest, RaycastRoundShapesAndMovingBodies) {
    Object* ball = MakeBall("ball", {0, 3, 0}, 0.5f);
    // Gravity would add about 0.004 in the step below, more than the tolerance of 0.001.
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    Object* cap = Engine::CreateObject("cap");
    cap->transform().SetPosition({6, 0, 0});
    cap->transform().SetLocalScale({2, 1, 1});
    auto* cc = cap->AddComponent<CapsuleCollider>();
    cc->direction = 0;  // lies along x: radius 0.5, height 2 x 2 = 4
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit, 100));
    // The capsule reaches 2 to each side of x = 6, so its near tip is at 4.
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast({6, 5, 0}, {0, -1, 0}, &hit, 100));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, &hit, 100));
    EXPECT_EQ(hit.gameObject(), ball);
    EXPECT_NEAR(hit.distance, 6.5f, 1e-4f);
    EXPECT_EQ(hit.rigidbody(), ball->GetComponent<Rigidbody>());

    // After the body moves in a step, rays find it where it went.
    ball->GetComponent<Rigidbody>()->SetVelocity({0, -50, 0});
    // 50 units/s for 0.02 s is 1 unit: the centre goes from 3 to 2 and the top to 2.5, so the ray
    // from 10 travels 7.5.
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, &hit, 100));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
}

TEST_F(QueryTest, QueriesSeeTransformsWrittenJustBefore) {
    Object* wall = MakeBox("wall", {5, 0, 0}, {1, 1, 1});
    Object* zone = MakeBox("zone", {0, 0, 0}, {1, 1, 1}, 0, true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit, 100, ~0, QueryTriggerInteraction::Ignore));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
    wall->transform().SetPosition({3, 0, 0});
    // No step has run since the move, so the query itself has to pick up the new position: face at
    // 3 - 0.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit, 100, ~0, QueryTriggerInteraction::Ignore));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-5f);
    // Move, query, move back (the probe does this with the racer).
    zone->transform().SetPosition({20, 0, 0});
    EXPECT_TRUE(Physics::OverlapSphere({20, 0, 0}, 0.1f).size() == 1);
    zone->transform().SetPosition({0, 0, 0});
    EXPECT_TRUE(Physics::OverlapSphere({20, 0, 0}, 0.1f).empty());
    // Field edits reach the world at the next step; enabling and disabling at once.
    wall->GetComponent<BoxCollider>()->size = {3, 1, 1};
    // The step carries the new size over. Half of 3 puts the face at 3 - 1.5 = 1.5.
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit, 100, ~0, QueryTriggerInteraction::Ignore));
    EXPECT_NEAR(hit.distance, 1.5f, 1e-5f);
    wall->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit, 100, ~0, QueryTriggerInteraction::Ignore));
}

TEST_F(QueryTest, ZeroWidthBoxCast) {
    // The wall probe: a vertical segment swept along the move direction from inside the racer.
    Object* racer = MakeCapsule("racer", {0, 1, 0}, 0.5f, 2);
    racer->GetComponent<Rigidbody>()->SetKinematic(true);
    MakeBox("wall", {2, 1, 0}, {1, 4, 4});             // face at x = 1.5
    MakeBox("ledge", {-2, 2.6f, 0}, {1, 0.1f, 4});      // thin, within the segment's reach (0.2 .. 1.8)
    MakeBox("high", {0, 6, 0}, {10, 1, 4});             // above the segment
    // Half extents with no width and no depth: a line from y 0.2 to 1.8 about the start at 1.
    Vector3 half(0, 0.8f, 0);
    RaycastHit hit;
    ASSERT_TRUE(Physics::BoxCast({0, 1, 0}, half, {1, 0, 0}, &hit, Quaternion::identity(), 3));
    // The racer around the start is not reported.
    EXPECT_EQ(hit.gameObject()->name, "wall");
    EXPECT_NEAR(hit.distance, 1.5f, 0.01f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    EXPECT_FALSE(Physics::BoxCast({0, 1, 0}, half, {1, 0, 0}, &hit, Quaternion::identity(), 1.4f));
    // The ledge's underside at 2.55 is only touched by a taller segment.
    EXPECT_FALSE(Physics::BoxCast({0, 1, 0}, half, {-1, 0, 0}, &hit, Quaternion::identity(), 3));
    // Half height 1.6 puts the top at 2.6, within the ledge's 2.55 to 2.65; at 0.8 the top is 1.8
    // and passes beneath.
    ASSERT_TRUE(Physics::BoxCast({0, 1, 0}, {0, 1.6f, 0}, {-1, 0, 0}, &hit, Quaternion::identity(), 3));
    EXPECT_EQ(hit.gameObject()->name, "ledge");
    EXPECT_NEAR(hit.distance, 1.5f, 0.01f);
    // Moved along its own length, the segment leads with its top at 1.8 and meets the box's
    // underside at 5.5 after 3.7: 3.5 is too short, 4.5 enough.
    EXPECT_FALSE(Physics::BoxCast({0, 1, 0}, half, {0, 1, 0}, &hit, Quaternion::identity(), 3.5f));
    EXPECT_TRUE(Physics::BoxCast({0, 1, 0}, half, {0, 1, 0}, &hit, Quaternion::identity(), 4.5f));
    EXPECT_NEAR(hit.distance, 5.5f - 1.8f, 0.01f);
    // Masks apply.
    EXPECT_FALSE(Physics::BoxCast({0, 1, 0}, half, {1, 0, 0}, &hit, Quaternion::identity(), 3, 1 << 4));
}

TEST_F(QueryTest, OverlapCapsuleMasksTriggersAndCreationOrder) {
    MakeBox("c", {1, 0, 0}, {1, 1, 1}, 0);
    MakeBox("a", {-1, 0, 0}, {1, 1, 1}, 2);
    MakeBox("b", {0, 0.5f, 0}, {1, 1, 1}, 0, true);
    MakeBox("away", {10, 0, 0}, {1, 1, 1}, 0);
    // The capsule's axis is on x = 0 and the side boxes begin at 0.5 either way: radius 0.6
    // reaches both, 0.45 neither, while b lies across the axis.
    Vector3 p0(0, 0.5f, 0), p1(0, -0.5f, 0);
    EXPECT_EQ(Names(Physics::OverlapCapsule(p0, p1, 0.6f)), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(Names(Physics::OverlapCapsule(p0, p1, 0.6f, ~(1 << 2))), (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(Names(Physics::OverlapCapsule(p0, p1, 0.6f, ~0, QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"c", "a"}));
    Physics::queriesHitTriggers = false;
    EXPECT_EQ(Names(Physics::OverlapCapsule(p0, p1, 0.6f)), (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(Names(Physics::OverlapCapsule(p0, p1, 0.6f, ~0, QueryTriggerInteraction::Collide)),
              (std::vector<std::string>{"c", "a", "b"}));
    // Just short of touching.
    EXPECT_EQ(Names(Physics::OverlapCapsule(p0, p1, 0.45f, ~0, QueryTriggerInteraction::Collide)),
              (std::vector<std::string>{"b"}));
    Physics::queriesHitTriggers = true;
    EXPECT_TRUE(Physics::CheckCapsule({10, 0, 0}, {10, 0, 0}, 0.2f));
    EXPECT_EQ(Names(Physics::OverlapBox({0, 0, 0}, {1.6f, 0.1f, 0.1f})), (std::vector<std::string>{"c", "a", "b"}));
}

TEST_F(QueryTest, ColliderShapeFollowsWorldScale) {
    // The radius 0.5 grows with the larger scale across the axis and the height 2 with the scale
    // along it, both by absolute value. The end points lie half the height less the radius from
    // the centre, but not below 0: for {4, 1, 1} along x, 8 / 2 - 0.5 = 3.5; for {2, 1, 3} along
    // y, 1 - 1.5 is cut to 0.
    struct Case {
        Vector3 scale;
        int direction;
        float radius;
        Vector3 point0;
    } cases[] = {
        {{1, 1, 1}, 1, 0.5f, {0, 0.5f, 0}},
        {{2, 1, 3}, 1, 1.5f, {0, 0, 0}},      // 2 < 3: a sphere
        {{-2, 1, 1}, 1, 1.0f, {0, 0, 0}},     // height 2 == 2 r: points meet
        {{1, 3, 1}, 0, 1.5f, {0, 0, 0}},
        {{4, 1, 1}, 0, 0.5f, {3.5f, 0, 0}},
    };
    for (const Case& c : cases) {
        // A capsule left from the row before could also answer the sphere checks.
        Engine::Reset();
        Object* o = Engine::CreateObject("cap");
        o->transform().SetLocalScale(c.scale);
        auto* cc = o->AddComponent<CapsuleCollider>();
        cc->direction = c.direction;
        physics::WorldShape s = cc->WorldShape();
        EXPECT_NEAR(s.radius, c.radius, 1e-6f);
        EXPECT_EQ(s.Point0(), c.point0);
        EXPECT_EQ(s.Point1(), c.point0 * -1.0f);
        // The world sees the same shape.
        EXPECT_TRUE(Physics::CheckSphere(c.point0 + Vector3(0, c.radius - 0.01f, 0), 0.001f));
        // The two probes sit 0.01 inside and 0.01 outside the surface above point0 and are far
        // smaller than that gap, so a wrong radius fails one of them.
        EXPECT_FALSE(Physics::CheckSphere(c.point0 + Vector3(0, c.radius + 0.01f, 0), 0.001f));
    }
    Object* box = MakeBox("box", {1, 2, 0}, {2, 2, 2});
    box->transform().SetLocalScale({1, 0.5f, 1});
    // The scale halves the height about the centre: y runs from 2 - 0.5 to 2 + 0.5.
    Bounds b = box->GetComponent<BoxCollider>()->bounds();
    EXPECT_EQ(b.min(), Vector3(0, 1.5f, -1));
    EXPECT_EQ(b.max(), Vector3(2, 2.5f, 1));
    // A point outside is moved to the nearest face; a point inside comes back unchanged.
    EXPECT_EQ(box->GetComponent<BoxCollider>()->ClosestPoint({5, 2, 0}), Vector3(2, 2, 0));
    EXPECT_EQ(box->GetComponent<BoxCollider>()->ClosestPoint({1, 2, 0}), Vector3(1, 2, 0));
}

}  // namespace
}  // namespace phystest
