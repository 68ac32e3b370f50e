/*
 * Runs small scenes for a set number of steps and compares the bodies' position and velocity with
 * hand-worked values or bounds. Forces and kinematic moves are stored and act at the next step,
 * while velocity and transform writes can be read back at once, so many checks come in pairs
 * around a Steps call. The engine's state is global: a test that plays several scenes calls
 * Engine::Reset before each, or step count and objects would carry over. Exact comparisons mark
 * values that must not drift at all, and tolerances mark integrated ones.
 */
#include <cmath>

#include "PhysicsTestSupport.h"
#include "engine/core/Log.h"

namespace phystest {
namespace {

class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, FallsUnderGravityThenRestsOnABox) {
    MakeBox("ground", {0, 0, 0}, {10, 1, 10});  // top at y = 0.5
    Object* body = MakeCapsule("body", {0, 5, 0}, 0.5f, 2);
    auto* rb = body->GetComponent<Rigidbody>();

    Steps(10);
    // Semi-implicit Euler: after n steps y = y0 - g dt^2 n(n+1)/2.
    float dt = Time::fixedDeltaTime;
    // With dt = 0.02 the drop is 9.81 * 0.0004 * 55 = 0.216, so y is about 4.784. Updating
    // position before velocity would give n(n-1)/2 = 45 instead and miss the tolerance.
    EXPECT_NEAR(body->transform().position().y, 5 - 9.81f * dt * dt * 55, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, -9.81f * dt * 10, 1e-4f);

    // The capsule has 3.5 to fall, which takes about 0.85 s, so over a second is left for it to
    // settle.
    Seconds(2);
    EXPECT_NEAR(body->transform().position().y, 1.5f, 0.02f);  // capsule half height 1 on top of 0.5
    EXPECT_NEAR(rb->speed(), 0.0f, 0.05f);
    EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityOnceAtTheNextStep) {
    // Force and Acceleration are scaled by the step (10 / 2 * 0.02 = 0.1 and 10 * 0.02 = 0.2);
    // Impulse and VelocityChange are not (10 / 2 = 5 and 10). Only Force and Impulse divide by the
    // mass.
    struct Case {
        ForceMode mode;
        float expected;  // dv.x for 10 units on a 2 kg body over one 0.02 s step
    } cases[] = {{ForceMode::Force, 0.1f}, {ForceMode::Acceleration, 0.2f}, {ForceMode::Impulse, 5.0f},
                 {ForceMode::VelocityChange, 10.0f}};
    for (const Case& c : cases) {
        Engine::Reset();
        Object* o = MakeBall("ball", {0, 0, 0}, 0.5f);
        auto* rb = o->GetComponent<Rigidbody>();
        rb->SetMass(2);
        rb->SetUseGravity(false);
        Frame();  // no step yet at 60 Hz
        ASSERT_EQ(Physics::StepCount(), 0);
        rb->AddForce({10, 0, 0}, c.mode);
        EXPECT_EQ(rb->velocity().x, 0.0f) << "a pending force is not part of the velocity";
        // Two 60 Hz frames make 0.033 s, more than one 0.02 s step, so time has to stand still
        // here to get a second frame without a step.
        Time::timeScale = 0;  // a frame without steps: the force waits
        Frame();
        Time::timeScale = 1;
        EXPECT_EQ(Physics::StepCount(), 0);
        EXPECT_EQ(rb->velocity().x, 0.0f);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f) << static_cast<int>(c.mode);
        // A force that stayed on would go on adding: the Force case would read 0.4 after four
        // steps instead of 0.1.
        Steps(3);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f) << "acts once, then clears";
    }
}

// Adds its force every fixed update: it acts in the same step.
class Pusher : public Component {
public:
    // Set by the test after AddComponent returns, so it is null until then and FixedUpdate has to
    // check it.
    Rigidbody* rb = nullptr;
    void FixedUpdate() override {
        if (rb) rb->AddForce({0, 4, 0});
    }
};

TEST_F(RigidbodyTest, ForceAddedInFixedUpdateActsInThatStepAndVelocityWritesAreImmediate) {
    Object* o = MakeBall("ball", {0, 0, 0}, 0.5f);
    auto* rb = o->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    o->AddComponent<Pusher>()->rb = rb;
    Steps(5);
    // Five steps of 4 * 0.02 add up to 0.4 on a body of mass 1. If the force only acted one step
    // later, the sum would be 0.32.
    EXPECT_NEAR(rb->velocity().y, 5 * 4 * Time::fixedDeltaTime, 1e-5f);
    rb->SetVelocity({3, 0, 0});
    EXPECT_EQ(rb->velocity(), Vector3(3, 0, 0));
}

TEST_F(RigidbodyTest, FieldsWrittenAfterAddComponentTakeEffect) {
    // Added at run time, configured after the add (as the tween player does).
    Object* o = MakeBox("mover", {0, 3, 0}, {1, 1, 1});
    auto* rb = o->AddComponent<Rigidbody>();
    // These are plain field writes with no setter call, so the body has to pick them up later by
    // itself. If it kept the values from the time of the add, the box would fall about 1.2 in the
    // half second.
    rb->isKinematic = true;
    rb->useGravity = false;
    Seconds(0.5f);
    EXPECT_EQ(o->transform().position(), Vector3(0, 3, 0));

    // Back to a dynamic body, this time through the setters. Five steps drop it by 9.81 * 0.0004 *
    // 15 = 0.06, enough for the strict comparison.
    rb->SetKinematic(false);
    rb->SetUseGravity(true);
    Steps(5);
    EXPECT_LT(o->transform().position().y, 3.0f);
}

TEST_F(RigidbodyTest, KinematicMoveLandsAtTheNextStep) {
    Object* o = MakeBall("k", {0, 0, 0}, 0.5f, true);
    auto* rb = o->GetComponent<Rigidbody>();
    Steps(1);
    rb->MovePosition({1, 2, 0});
    // The target is only stored, so the body still reports its old place until a step has run.
    EXPECT_EQ(rb->position(), Vector3(0, 0, 0));
    Steps(1);
    EXPECT_EQ(o->transform().position(), Vector3(1, 2, 0));
    EXPECT_EQ(rb->position(), Vector3(1, 2, 0));
}

TEST_F(RigidbodyTest, KinematicMovePushesADynamicBody) {
    MakeBox("ground", {0, -0.5f, 0}, {40, 1, 4});
    Object* pusher = MakeBall("pusher", {-2, 0.5f, 0}, 0.5f, true);
    Object* ball = MakeBall("ball", {0, 0.5f, 0}, 0.5f);
    auto* k = pusher->GetComponent<Rigidbody>();
    for (int i = 1; i <= 50; ++i) {
        // The target comes from i and not from the current position, so the pusher moves a steady
        // 0.1 per step, or 5 units per second, and ends at x = 3. The balls touch once it reaches
        // x = -1, at i = 10.
        k->MovePosition({-2 + 0.1f * i, 0.5f, 0});
        Steps(1);
    }
    EXPECT_GT(ball->transform().position().x, 2.0f);
}

TEST_F(RigidbodyTest, TransformWriteTeleportsTheBodyAndKeepsItsVelocity) {
    Object* o = MakeBall("ball", {0, 0, 0}, 0.5f);
    auto* rb = o->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({1, 0, 0});
    Steps(1);
    o->transform().SetPosition({10, 5, 0});
    // Read before any step: the body must see the transform write at once, or the next step would
    // start from the old place and undo the teleport.
    EXPECT_EQ(rb->position(), Vector3(10, 5, 0));
    Steps(1);
    EXPECT_NEAR(o->transform().position().x, 10 + Time::fixedDeltaTime, 1e-5f);
    EXPECT_NEAR(o->transform().position().y, 5, 1e-6f);
    EXPECT_NEAR(rb->velocity().x, 1, 1e-6f);
}

TEST_F(RigidbodyTest, FreezeAndDrag) {
    Object* o = MakeBall("ball", {0, 0, 0}, 0.5f);
    auto* rb = o->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotation);
    rb->SetDrag(0.5f);
    rb->SetVelocity({4, 0, 3});
    // Both the starting velocity and this impulse push along the frozen z axis, and z must still
    // be exactly 0 at the end, not just close to it.
    rb->AddForce({0, 0, 100}, ForceMode::Impulse);
    rb->AddTorque({0, 0, 5}, ForceMode::VelocityChange);
    // The expected x velocity is 4 * 0.6065 = 2.426. Scaling by 1 - 0.5 * 0.02 in each of the 50
    // steps would give 2.420, which the 0.001 tolerance rejects.
    Seconds(1);
    EXPECT_EQ(o->transform().position().z, 0.0f);
    EXPECT_EQ(rb->angularVelocity(), Vector3());
    // Drag is an exponential decay rate: v(1 s) = v0 e^-0.5.
    EXPECT_NEAR(rb->velocity().x, 4 * std::exp(-0.5f), 1e-3f);
}

TEST_F(RigidbodyTest, BadValuesAreLoggedAndIgnored) {
    LogCapture logs;
    Object* o = MakeBall("ball", {0, 0, 0}, 0.5f);
    auto* rb = o->GetComponent<Rigidbody>();
    rb->SetVelocity({1, 0, 0});
    rb->SetVelocity({NAN, 0, 0});
    EXPECT_EQ(rb->velocity(), Vector3(1, 0, 0));
    EXPECT_TRUE(logs.Contains("velocity is not a number"));
    // Field writes pass no setter, so the bad values are found later. Two steps run, yet each
    // message is expected once.
    rb->drag = -2.9f;  // a rope segment's drag after many decrements
    rb->mass = 0;
    Steps(2);
    EXPECT_EQ(logs.Count("negative drag is treated as 0"), 1);
    EXPECT_EQ(logs.Count("mass 0 must be above 0"), 1);
    EXPECT_TRUE(std::isfinite(o->transform().position().y));

    // The last argument is the layer. This object gets two colliders, the box and the capsule
    // added below, hence two layer messages but one about direction.
    Object* odd = MakeBox("odd", {5, 0, 0}, {1, 1, 1}, 40);
    auto* cap = odd->AddComponent<CapsuleCollider>();
    cap->direction = 7;
    Steps(3);
    EXPECT_EQ(logs.Count("layer 40 is outside 0..31"), 2) << "once per collider, not per step";
    EXPECT_EQ(logs.Count("direction 7 is not 0, 1 or 2"), 1);
    RaycastHit hit;
    // The mask selects layer 0 alone. The ray starts at y = 5 and meets the box top at 0.5 after
    // 4.5, within its length of 10.
    EXPECT_TRUE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, &hit, 10, 1 << 0)) << "treated as layer 0";
}

TEST_F(RigidbodyTest, SameInputsGiveTheSamePositions) {
    auto run = [] {
        Engine::Reset();
        MakeBox("ground", {0, 0, 0}, {20, 1, 4});
        MakeBox("step", {3, 1, 0}, {2, 1, 4});
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 5; ++i) {
            // Neighbours start in contact: their axes are 0.7 apart, less than two radii of 0.5.
            // The outcome therefore depends on the order in which contacts are solved, which is
            // what has to repeat.
            Object* c = MakeCapsule("c" + std::to_string(i), {i * 0.7f, 3.0f + i, 0}, 0.5f, 2);
            auto* rb = c->GetComponent<Rigidbody>();
            rb->SetConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotation);
            rb->SetVelocity({2.0f + i, 0, 0});
            bodies.push_back(rb);
        }
        std::vector<float> out;
        for (int s = 0; s < 150; ++s) {
            // Forces clear after a step, so this one is added anew before each.
            for (auto* rb : bodies) rb->AddForce({0, -5, 0});
            Steps(1);
        }
        // The result holds plain numbers, so the first run's values outlive the reset that begins
        // the second; the body pointers would not.
        for (auto* rb : bodies) {
            Vector3 p = rb->transform().position();
            out.insert(out.end(), {p.x, p.y, p.z});
        }
        return out;
    };
    std::vector<float> first = run();
    std::vector<float> second = run();
    ASSERT_EQ(first.size(), second.size());
    // Compared bit for bit, since a tolerance would hide a small difference that grows over a
    // longer run.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;
}

TEST_F(RigidbodyTest, ContinuousBodiesDoNotPassThinBoxes) {
    // A round body meets a box face where it will be at the end of the step, so even discrete
    // detection stops it; a box body has no such contact and needs the sweep.
    struct Case {
        bool round;
        CollisionDetectionMode mode;
        bool passes;
    } cases[] = {{false, CollisionDetectionMode::Discrete, true},
                 {false, CollisionDetectionMode::Continuous, false},
                 {true, CollisionDetectionMode::Discrete, false},
                 {true, CollisionDetectionMode::Continuous, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.round ? "capsule " : "box ") +
                     (c.mode == CollisionDetectionMode::Discrete ? "discrete" : "continuous"));
        Engine::Reset();
        MakeBox("wall", {2, 0, 0}, {0.1f, 4, 4});
        Object* o = c.round ? MakeCapsule("racer", {0, 0, 0}, 0.1f, 0.5f) : MakeBox("crate", {0, 0, 0}, {0.2f, 0.5f, 0.2f});
        // MakeCapsule already brings a Rigidbody, while MakeBox makes a bare collider.
        auto* rb = c.round ? o->GetComponent<Rigidbody>() : o->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotation);
        rb->SetCollisionDetectionMode(c.mode);
        // At 40 * 0.02 = 0.8 per step the box stands at 1.6 and then 2.4. Its edges are 0.1 from
        // the centre and the wall spans 1.95 to 2.05, so it overlaps the wall at neither place.
        rb->SetVelocity({40, 0, 0});
        Steps(10);
        // A stopped body rests with its centre at 1.95 - 0.1 = 1.85, and 0.01 is allowed on top.
        float x = o->transform().position().x;
        if (c.passes)
            EXPECT_GT(x, 2.05f) << "the discrete box must tunnel, or this test shows nothing";
        else
            EXPECT_LT(x, 2.0f - 0.05f - 0.1f + 0.01f);
    }
    // Falling onto a thin platform at the same speed.
    Engine::Reset();
    MakeBox("platform", {0, 0, 0}, {4, 0.1f, 4});
    Object* o = MakeCapsule("racer", {0, 3, 0}, 0.1f, 0.5f);
    auto* rb = o->GetComponent<Rigidbody>();
    rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    rb->SetVelocity({0, -40, 0});
    Seconds(1);
    EXPECT_NEAR(o->transform().position().y, 0.05f + 0.25f, 0.02f);
}

TEST_F(RigidbodyTest, CollidersOnChildObjectsFormOneBody) {
    MakeBox("ground", {0, 0, 0}, {10, 1, 4});  // top at 0.5
    Object* root = Engine::CreateObject("cart");
    root->transform().SetPosition({0, 3, 0});
    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionZ);
    root->AddComponent<ContactLog>();
    for (float x : {-1.0f, 1.0f}) {
        // The root has no collider of its own; the wheels belong to its body because they are its
        // children.
        Object* wheel = Engine::CreateObject(x < 0 ? "left" : "right", root);
        wheel->transform().SetLocalPosition({x, -0.5f, 0});
        wheel->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
        wheel->AddComponent<ContactLog>();
    }
    Seconds(2);
    // The wheels' bottoms (0.75 below the root) rest on the ground.
    EXPECT_NEAR(root->transform().position().y, 0.5f + 0.75f, 0.02f);
    EXPECT_EQ(root->FindChild("left")->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
    // Each wheel's contact reaches the wheel and the body's object.
    int wheelEnters = 0, rootEnters = 0;
    for (auto& e : Events()) {
        // rfind with position 0 tests whether the text starts with the given prefix.
        if (e.rfind("left:CollisionEnter:ground", 0) == 0 || e.rfind("right:CollisionEnter:ground", 0) == 0) ++wheelEnters;
        if (e.rfind("cart:CollisionEnter:ground", 0) == 0) ++rootEnters;
    }
    EXPECT_EQ(wheelEnters, 2);
    // The root hears of each wheel's contact separately, so two wheels on one ground give two
    // enters, not one.
    EXPECT_EQ(rootEnters, 2);
}

}  // namespace
}  // namespace phystest
