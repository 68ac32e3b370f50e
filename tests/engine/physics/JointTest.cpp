/*
 * Checks ConeTwistJoint on jointed box segments: a six-piece chain under a fixed top, and a single
 * pendulum pinned to the world. Segment builds pieces that start kinematic, and each test frees
 * the ones it wants to move before it steps.
 */
#include <algorithm>

#include "PhysicsTestSupport.h"
#include "engine/physics/ConeTwistJoint.h"

namespace phystest {
namespace {

class JointTest : public PhysicsTest {};

// A segment of local height 2 scaled to world height 2 * scaleY, jointed at its top (local y = +1).
Object* Segment(const std::string& name, Vector3 pos, float scaleY) {
    Object* o = Engine::CreateObject(name);
    o->layer = 12;
    o->transform().SetPosition(pos);
    o->transform().SetLocalScale({1, scaleY, 1});
    auto* box = o->AddComponent<BoxCollider>();
    box->size = {0.2f, 2, 0.2f};
    // As triggers the segments do not push each other apart where they meet, which leaves the
    // joints alone to place them.
    box->isTrigger = true;
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    rb->SetConstraints(RigidbodyConstraints::FreezePositionZ);
    auto* j = o->AddComponent<ConeTwistJoint>();
    j->anchor = {0, 1, 0};
    j->swingSpan1 = j->swingSpan2 = 30;
    j->twistSpan = 10;
    return o;
}

TEST_F(JointTest, ChainHangsBelowAKinematicTopAndSwings) {
    const float s = 0.5f;  // each segment is 1 unit long
    const int n = 6;
    std::vector<Object*> segs;
    for (int i = 0; i < n; ++i) {
        segs.push_back(Segment("seg" + std::to_string(i), {0, 10 - 2 * s * i, 0}, s));
        // Centres are 1 apart and the anchor is 0.5 above the centre, so the anchor of segment 1,
        // at 9.5, falls on the lower end of segment 0.
        if (i > 0) segs[i]->GetComponent<ConeTwistJoint>()->SetConnectedBody(segs[i - 1]->GetComponent<Rigidbody>());
    }
    segs[0]->GetComponent<ConeTwistJoint>()->SetEnabled(false);  // the top is held kinematically
    for (int i = 1; i < n; ++i) segs[i]->GetComponent<Rigidbody>()->SetKinematic(false);
    segs.back()->GetComponent<Rigidbody>()->AddForce({60, 0, 0});

    float maxX = 0, maxError = 0;
    for (int step = 0; step < 150; ++step) {
        Steps(1);
        maxX = std::max(maxX, segs.back()->transform().position().x);
        for (int i = 1; i < n; ++i) maxError = std::max(maxError, segs[i]->GetComponent<ConeTwistJoint>()->AnchorError());
    }
    EXPECT_EQ(segs[0]->transform().position(), Vector3(0, 10, 0));
    EXPECT_GT(maxX, 0.3f) << "the push swings the chain toward +x";
    EXPECT_LT(maxError, 0.05f);
    Vector3 bottom = segs.back()->transform().position();
    EXPECT_LT(bottom.y, 10 - 3.0f);
    // Hanging straight, the last centre is at 10 - 5 = 5; a height below 4.9 means stretched
    // joints.
    EXPECT_GT(bottom.y, 10 - 2 * s * (n - 1) - 0.1f) << "the joints hold the length";
    EXPECT_EQ(bottom.z, 0.0f);
}

TEST_F(JointTest, WithoutAConnectedBodyTheJointPinsToTheWorld) {
    Object* seg = Segment("pendulum", {0, 5, 0}, 1);
    auto* rb = seg->GetComponent<Rigidbody>();
    rb->SetKinematic(false);
    rb->SetVelocity({3, 0, 0});
    Seconds(2);
    auto* j = seg->GetComponent<ConeTwistJoint>();
    // With no body given, the connected anchor is the world position of the segment's top, 5 + 1.
    EXPECT_EQ(j->connectedAnchor, Vector3(0, 6, 0));
    EXPECT_LT(j->AnchorError(), 0.05f);
    // The centre hangs 1 below the pivot at 6, so 5 is its lowest height and the bound wants the
    // pendulum almost straight down at this moment.
    EXPECT_LT(seg->transform().position().y, 5.01f);
}

}  // namespace
}  // namespace phystest
