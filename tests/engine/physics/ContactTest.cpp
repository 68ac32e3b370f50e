/*
 * Runs small scenes step by step and checks which trigger and collision callbacks arrive, in which
 * step, in what order and with what contact data. A test builds objects with the fixture's makers,
 * attaches a ContactLog or a small reacting component, advances with Steps or Seconds, then
 * filters the shared event list through EventsOf. Many expected strings carry a step number, so
 * adding or dropping a step before such a check changes the result. The last test instead samples
 * height and velocity after each step to judge how steady a resting contact is.
 */
#include <algorithm>

#include "PhysicsTestSupport.h"

namespace phystest {
namespace {

class ContactTest : public PhysicsTest {};

// Places its object, in FixedUpdate, at the x of the script entry for the current step.
class Script : public Component {
public:
    std::vector<float> xs;
    void FixedUpdate() override {
        // The count read here is that of finished steps, 0 in the first FixedUpdate, so xs[0] is
        // in place before step 1 looks for overlaps. Past the last entry the object stays where it
        // was put.
        size_t step = static_cast<size_t>(Physics::StepCount());
        if (step < xs.size()) transform().SetPosition({xs[step], 0, 0});
    }
};

// Picks the events that begin with the prefix, in delivery order. rfind from position 0 can match
// at the start alone, so "zone:" does not pick up "shape:TriggerEnter:zone@2".
std::vector<std::string> EventsOf(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& e : Events())
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

TEST_F(ContactTest, TriggerEnterStayExitByStep) {
    Object* zone = MakeBox("zone", {0, 0, 0}, {1, 1, 1}, 0, true);
    zone->AddComponent<ContactLog>();
    // A kinematic racer against a static trigger; the body sits on the parent, the shape on a child.
    Object* racer = Engine::CreateObject("racer");
    racer->transform().SetPosition({-5, 0, 0});
    racer->AddComponent<Rigidbody>()->SetKinematic(true);
    racer->AddComponent<ContactLog>();
    // The zone reaches 0.5 to each side and the sphere 0.25, so 0 and 0.2 overlap and -5 does not.
    // Steps 2 to 4 are inside, 5 and 6 outside, 7 inside again; step 6 yields no event.
    racer->AddComponent<Script>()->xs = {-5, 0, 0, 0.2f, -5, -5, 0};
    Object* shape = Engine::CreateObject("shape", racer);
    shape->AddComponent<SphereCollider>()->radius = 0.25f;
    shape->AddComponent<ContactLog>();
    Steps(7);
    // Steps are counted from 1; the script's entry i is used in step i + 1.
    EXPECT_EQ(EventsOf("zone:"), (std::vector<std::string>{"zone:TriggerEnter:shape@2", "zone:TriggerStay:shape@3",
                                                            "zone:TriggerStay:shape@4", "zone:TriggerExit:shape@5",
                                                            "zone:TriggerEnter:shape@7"}));
    EXPECT_EQ(EventsOf("shape:"), (std::vector<std::string>{"shape:TriggerEnter:zone@2", "shape:TriggerStay:zone@3",
                                                             "shape:TriggerStay:zone@4", "shape:TriggerExit:zone@5",
                                                             "shape:TriggerEnter:zone@7"}));
    // The racer has the body but no collider of its own, yet its log hears the same events as the
    // child's. The zone names the child, since it is told the collider's object.
    EXPECT_EQ(EventsOf("racer:"), (std::vector<std::string>{"racer:TriggerEnter:zone@2", "racer:TriggerStay:zone@3",
                                                             "racer:TriggerStay:zone@4", "racer:TriggerExit:zone@5",
                                                             "racer:TriggerEnter:zone@7"}));
}

// Remembers where the other side's object was when the enter arrived.
class EnterSpot : public Component {
public:
    Vector3 seen;
    int step = 0;
    void OnTriggerEnter(Collider* o) override {
        seen = o->transform().position();
        step = Physics::StepCount();
    }
};

TEST_F(ContactTest, ContactsDescribeThePosesTheStepEndsWith) {
    // A thin gate crossed at 15 units/s: the ball overlaps it at the end of step 3 only.
    Object* gate = MakeBox("gate", {0, 0, 0}, {0.1f, 2, 2}, 0, true);
    auto* spot = gate->AddComponent<EnterSpot>();
    gate->AddComponent<ContactLog>();
    Object* ball = MakeBall("ball", {-0.95f, 0, 0}, 0.1f);
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    // With a step of 0.02 s the ball moves 0.3 per step: -0.65, -0.35, -0.05, 0.25. Overlap needs
    // x within 0.05 + 0.1 = 0.15 of the gate's centre, which only step 3 meets.
    rb->SetVelocity({15, 0, 0});
    Steps(6);
    EXPECT_EQ(spot->step, 3);
    EXPECT_NEAR(spot->seen.x, -0.05f, 1e-4f);
    EXPECT_EQ(EventsOf("gate:"), (std::vector<std::string>{"gate:TriggerEnter:ball@3", "gate:TriggerExit:ball@4"}));
}

TEST_F(ContactTest, NoExitWhenDeactivatedOrDestroyed) {
    Object* zone = MakeBox("zone", {0, 0, 0}, {2, 2, 2}, 0, true);
    zone->AddComponent<ContactLog>();
    Object* a = MakeBall("a", {0, 0, 0}, 0.3f, true);
    Object* b = MakeBall("b", {0.5f, 0, 0}, 0.3f, true);
    Steps(2);
    ASSERT_EQ(EventsOf("zone:TriggerEnter").size(), 2u);
    a->SetActive(false);
    Engine::Destroy(b);
    // Both balls entered in step 1 and stayed in step 2. Neither takes part in the next three
    // steps, so the stay count remains at 2 and no exit is sent.
    Steps(3);
    EXPECT_TRUE(EventsOf("zone:TriggerExit").empty());
    EXPECT_EQ(EventsOf("zone:TriggerStay").size(), 2u) << "from the second step only";
    Events().clear();
    a->SetActive(true);
    Steps(1);
    EXPECT_EQ(EventsOf("zone:"), (std::vector<std::string>{"zone:TriggerEnter:a@" + std::to_string(Physics::StepCount())}));
}

// Deactivates another object when it gets a trigger enter.
class Switcher : public Component {
public:
    Object* victim = nullptr;
    void OnTriggerEnter(Collider*) override {
        if (victim) victim->SetActive(false);
    }
};

TEST_F(ContactTest, ReceiversDeactivatedDuringDeliveryAreSkipped) {
    Object* zone = MakeBox("zone", {0, 0, 0}, {2, 2, 2}, 0, true);
    Object* first = MakeBall("first", {0, 0, 0}, 0.3f, true);
    Object* second = MakeBall("second", {0.2f, 0, 0}, 0.3f, true);
    second->AddComponent<ContactLog>();
    // zone was created first, so the (zone, first) pair is delivered before (zone, second).
    zone->AddComponent<Switcher>()->victim = second;
    // Both pairs begin in this one step, so the second ball is switched off while its own enter is
    // still waiting to be delivered.
    Steps(1);
    (void)first;
    EXPECT_TRUE(EventsOf("second:").empty());
}

TEST_F(ContactTest, CollisionEnterOnceWhileTouchingThenExit) {
    Object* ground = MakeBox("ground", {0, 0, 0}, {10, 1, 10});
    auto* groundLog = ground->AddComponent<ContactLog>();
    Object* ball = MakeBall("ball", {0, 2, 0}, 0.5f);
    auto* ballLog = ball->AddComponent<ContactLog>();
    // The ball falls 1 unit, from 2 to its rest at 0.5 + 0.5 = 1, in about 0.45 s. It spends the
    // remainder of the 75 steps touching, which must not repeat the enter.
    Seconds(1.5f);
    ASSERT_EQ(EventsOf("ball:CollisionEnter:ground").size(), 1u);
    ASSERT_EQ(EventsOf("ground:CollisionEnter:ball").size(), 1u);
    // Each side gets the normal that points from the other object toward itself, so the two have
    // opposite signs.
    EXPECT_NEAR(ballLog->lastEnter.normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(groundLog->lastEnter.normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(ballLog->lastEnter.point.y, 0.5f, 0.05f);
    EXPECT_EQ(ballLog->lastEnter.gameObject, ground);
    EXPECT_EQ(ballLog->lastEnter.rigidbody, nullptr);
    EXPECT_EQ(groundLog->lastEnter.rigidbody, ball->GetComponent<Rigidbody>());
    EXPECT_GT(ballLog->lastEnter.relativeVelocity.y, 1.0f) << "the ground approaches the falling ball";
    EXPECT_TRUE(EventsOf("ball:CollisionExit").empty());

    ball->GetComponent<Rigidbody>()->SetPosition({0, 5, 0});
    Steps(2);
    EXPECT_EQ(EventsOf("ball:CollisionExit:ground").size(), 1u);
    EXPECT_EQ(EventsOf("ground:CollisionExit:ball").size(), 1u);
}

TEST_F(ContactTest, LayerMatrixStopsCollisionsAndTriggers) {
    struct Case {
        bool ignore;
        bool expectContact;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        // SetUp runs once per test, not per case, so the loop clears the world and the events
        // itself.
        Engine::Reset();
        Events().clear();
        if (c.ignore) {
            Physics::IgnoreLayerCollision(8, 8);
            Physics::IgnoreLayerCollision(8, 11);
        }
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(8, 8), c.ignore);
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(11, 8), c.ignore);
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 0));
        MakeBox("ground", {0, 0, 0}, {10, 1, 10});
        MakeBox("marker", {0, 1.5f, 0}, {4, 1, 4}, 11, true)->AddComponent<ContactLog>();
        // Boxes, so that the stack is stable without friction.
        MakeBox("lower", {0, 1, 0}, {1, 1, 1}, 8)->AddComponent<Rigidbody>();
        Object* upper = MakeBox("upper", {0, 3, 0}, {1, 1, 1}, 8);
        upper->AddComponent<Rigidbody>();
        upper->AddComponent<ContactLog>();
        Seconds(1.5f);
        // On the lower box, whose top is at 1.5, the upper one rests at 2. With 8 against 8
        // ignored it sinks through to the ground and rests at 1, as layer 0 still collides.
        bool onTop = upper->transform().position().y > 1.8f;
        EXPECT_EQ(onTop, c.expectContact) << "racer against racer";
        EXPECT_EQ(!EventsOf("upper:CollisionEnter:lower").empty(), c.expectContact);
        EXPECT_EQ(!EventsOf("marker:TriggerEnter").empty(), c.expectContact);
    }
}

TEST_F(ContactTest, LayerCollisionTurnedBackOnWhileOverlapping) {
    Physics::IgnoreLayerCollision(3, 4);
    MakeBox("zone", {0, 0, 0}, {2, 2, 2}, 3, true)->AddComponent<ContactLog>();
    MakeBall("ball", {0, 0, 0}, 0.3f, true, 4);
    Steps(2);
    EXPECT_TRUE(Events().empty());
    // Nothing moves here: the overlap that was already there is reported as new once the layers
    // may meet.
    Physics::IgnoreLayerCollision(3, 4, false);
    Steps(1);
    EXPECT_EQ(EventsOf("zone:TriggerEnter:ball").size(), 1u);
}

TEST_F(ContactTest, DeliveryOrderFollowsCreationOrder) {
    // Built in one order, moved into the zone together: the zone hears them in creation order.
    Object* zone = MakeBox("zone", {0, 0, 0}, {4, 4, 4}, 0, true);
    zone->AddComponent<ContactLog>();
    std::vector<Object*> balls;
    for (const char* n : {"c", "a", "b"}) balls.push_back(MakeBall(n, {10, 0, 0}, 0.2f, true));
    Steps(1);
    // Moved in the order b, c, a and placed b, a, c along x, so neither the order of the writes
    // nor the position could produce the expected c, a, b.
    balls[2]->transform().SetPosition({-1, 0, 0});
    balls[0]->transform().SetPosition({1, 0, 0});
    balls[1]->transform().SetPosition({0, 0, 0});
    Steps(1);
    std::string s = std::to_string(Physics::StepCount());
    EXPECT_EQ(EventsOf("zone:"), (std::vector<std::string>{"zone:TriggerEnter:c@" + s, "zone:TriggerEnter:a@" + s,
                                                            "zone:TriggerEnter:b@" + s}));
}

}  // namespace
}  // namespace phystest

namespace phystest {
namespace {

// Holds its body's run speed along x, as the racers' motor does, leaving y to the world.
class Drive : public Component {
public:
    float speed = 0;
    void FixedUpdate() override {
        auto* rb = GetComponent<Rigidbody>();
        // Keeping v.y leaves gravity and the contact's push in place; writing 0 would hide the
        // upward speed that the test looks for.
        Vector3 v = rb->velocity();
        rb->SetVelocity({speed, v.y, 0});
    }
};

// A capsule resting on or running over level ground keeps its contact and gains no upward speed,
// on one box of any length or on many side by side, of any thickness.
TEST_F(ContactTest, RestingContactIsSteadyOnLevelGround) {
    struct Ground {
        const char* name;
        std::vector<std::pair<float, float>> tiles;  // (length, thickness), laid from x -5, tops at 0
    };
    const std::vector<Ground> grounds = {
        {"one box", {{120, 1}}},
        {"one long box", {{4000, 1}}},
        {"equal tiles", std::vector<std::pair<float, float>>(40, {3, 1})},
        {"mixed tiles", {{2, 1}, {5, 3}, {1, 0.5f}, {4, 2}, {3, 1}, {7, 0.25f}, {2, 4}, {6, 1}, {3, 2}, {5, 1},
                         {2, 1}, {5, 3}, {1, 0.5f}, {4, 2}, {3, 1}, {7, 0.25f}, {2, 4}, {6, 1}, {3, 2}, {5, 1}}},
    };
    for (const Ground& g : grounds)
        for (float speed : {0.0f, 9.5f, 13.3f, 19.0f}) {
            SCOPED_TRACE(std::string(g.name) + " at " + std::to_string(speed));
            Engine::Reset();
            Events().clear();
            Physics::gravity = {0, -40, 0};
            float x = -5;
            int i = 0;
            for (auto [length, thick] : g.tiles) {
                // The centre sits half a thickness below 0, which levels the tops. In the mixed
                // row the second tile, 5 long and 3 thick, starts at x -3 and gets its centre at
                // (-0.5, -1.5).
                MakeBox("tile" + std::to_string(i++), {x + length * 0.5f, -thick * 0.5f, 0}, {length, thick, 4});
                x += length;
            }
            // A capsule 2 high with its centre at 1 just touches the ground at the start, so no
            // landing disturbs the measurements.
            Object* body = MakeCapsule("runner", {0, 1, 0}, 0.5f, 2);
            auto* rb = body->GetComponent<Rigidbody>();
            rb->SetConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotation);
            body->AddComponent<Drive>()->speed = speed;
            body->AddComponent<ContactLog>();
            float lowest = 1, highest = 1, fastestUp = 0;
            // x is now the far end of the ground. The run stops at least 5 units before it, and a
            // speed below 1 counts as 1 to avoid dividing by zero. The mixed row ends at 71, so 19
            // units/s would allow 66 / 19 / 0.02 = 173 steps and the cap of 150 applies.
            const int steps = std::min(150, static_cast<int>((x - 5) / std::max(speed, 1.0f) / Time::fixedDeltaTime));
            for (int s = 0; s < steps; ++s) {
                Steps(1);
                float y = body->transform().position().y;
                lowest = std::min(lowest, y);
                highest = std::max(highest, y);
                fastestUp = std::max(fastestUp, rb->velocity().y);
            }
            EXPECT_GT(lowest, 0.995f);
            EXPECT_LT(highest, 1.005f);
            EXPECT_LT(fastestUp, 0.05f);
            // On several tiles the runner leaves one as it moves to the next, so exits are normal
            // there; one box must hold the contact throughout.
            if (g.tiles.size() == 1) {
                EXPECT_TRUE(EventsOf("runner:CollisionExit").empty());
            }
        }
}

}  // namespace
}  // namespace phystest
