/*
 * Checks that a PhysicsWorld made by hand runs apart from the scene's world, that the scene can be
 * stepped by hand through Physics::Simulate, and that physics fields load from scene JSON. The
 * first test steps one world, then the other, and checks that the idle one has not changed.
 */
#include "PhysicsTestSupport.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace phystest {
namespace {

class PhysicsWorldTest : public PhysicsTest {};

TEST_F(PhysicsWorldTest, SecondWorldStepsApartFromTheScene) {
    Object* sceneBall = MakeBall("sceneBall", {0, 20, 0}, 0.5f);
    MakeBox("sceneWall", {5, 1, 0}, {1, 4, 4}, 6);
    PhysicsWorld w;
    // The wall has no Rigidbody and is copied; the ball has one and is left out.
    EXPECT_EQ(w.CopySceneColliders(), 1) << "static colliders only";
    w.AddBox({0, 0, 0}, {10, 1, 10});
    int cap = w.AddCapsule({0, 5, 0}, 0.5f, 2);
    w.SetConstraints(cap, RigidbodyConstraints::FreezeRotation);
    for (int i = 0; i < 100; ++i) w.Step();
    // Ground top at 0.5 plus half the capsule's height of 2. Rotation is frozen so that it stays
    // upright.
    EXPECT_NEAR(w.Position(cap).y, 1.5f, 0.02f);
    EXPECT_EQ(sceneBall->transform().position(), Vector3(0, 20, 0));
    EXPECT_EQ(Physics::StepCount(), 0);

    PhysicsWorld::Hit hit;
    ASSERT_TRUE(w.Raycast({0, 10, 0}, {0, -1, 0}, 100, &hit));
    EXPECT_EQ(hit.id, cap);
    EXPECT_NEAR(hit.distance, 7.5f, 0.03f);
    // The mask picks the wall's layer 6, which the copy kept; its face is at 5 - 0.5.
    ASSERT_TRUE(w.Raycast({0, 1, 0}, {1, 0, 0}, 100, &hit, 1 << 6));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_EQ(w.OverlapCapsule({0, 1.5f, 0}, {0, 1.5f, 0}, 0.1f), std::vector<int>{cap});

    // Forces wait for the next step and act once.
    int puck = w.AddSphere({0, 30, 0}, 0.5f, 2);
    w.SetUseGravity(puck, false);
    w.AddForce(puck, {4, 0, 0}, ForceMode::Impulse);
    EXPECT_EQ(w.Velocity(puck), Vector3());
    w.Step();
    w.Step();
    // Impulse 4 on mass 2 gives 2. Two steps have run because an impulse applied again would show
    // as 4.
    EXPECT_NEAR(w.Velocity(puck).x, 2, 1e-5f);
    EXPECT_NEAR(w.Position(puck).x, 2 * 0.04f, 1e-5f);

    Seconds(0.5f);
    EXPECT_LT(sceneBall->transform().position().y, 20.0f);
    EXPECT_NEAR(w.Position(cap).y, 1.5f, 0.02f) << "the scene's steps leave the second world alone";
    EXPECT_TRUE(w.Remove(puck));
    EXPECT_FALSE(w.Remove(puck));
}

TEST_F(PhysicsWorldTest, ManualSteppingOfTheScene) {
    Object* ball = MakeBall("ball", {0, 10, 0}, 0.5f);
    Physics::autoSimulation = false;
    // No step can run here, so Seconds returns through the guard in Steps.
    Seconds(0.5f);
    EXPECT_EQ(ball->transform().position(), Vector3(0, 10, 0));
    for (int i = 0; i < 10; ++i) Physics::Simulate(Time::fixedDeltaTime);
    EXPECT_EQ(Physics::StepCount(), 10);
    float dt = Time::fixedDeltaTime;
    // Velocity is updated before position, so step k moves the ball k * g * dt * dt, and ten steps
    // sum to 1 + ... + 10 = 55 of these: about 0.216 in all.
    EXPECT_NEAR(ball->transform().position().y, 10 - 9.81f * dt * dt * 55, 1e-4f);
    Physics::autoSimulation = true;
    Steps(1);
    EXPECT_EQ(Physics::StepCount(), 11);
}

TEST_F(PhysicsWorldTest, SceneFilesSetPhysicsFields) {
    std::vector<std::string> errors;
    Scene::LoadJson(Json::parse(R"({"objects": [
        {"id": "g", "name": "ground", "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
        {"id": "c", "name": "crate", "layer": 9, "transform": {"position": [0, 3, 0]}, "components": [
            {"type": "BoxCollider", "size": [1, 2, 1], "center": [0, 1, 0], "friction": 0.4},
            {"type": "Rigidbody", "mass": 3, "drag": 0.5, "constraints": 8, "collisionDetectionMode": 1}]},
        {"id": "z", "name": "zone", "components": [
            {"type": "SphereCollider", "radius": 2, "isTrigger": true},
            {"type": "CapsuleCollider", "radius": 0.25, "height": 3, "direction": 2}]}
    ]})"),
                    "test.json", nullptr, errors);
    ASSERT_TRUE(errors.empty()) << errors[0];
    Object* crate = Engine::Find("crate");
    auto* rb = crate->GetComponent<Rigidbody>();
    EXPECT_EQ(rb->mass, 3);
    EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezePositionZ);
    EXPECT_EQ(rb->collisionDetectionMode, CollisionDetectionMode::Continuous);
    EXPECT_EQ(crate->GetComponent<BoxCollider>()->center, Vector3(0, 1, 0));
    EXPECT_TRUE(Engine::Find("zone")->GetComponent<SphereCollider>()->isTrigger);
    EXPECT_EQ(Engine::Find("zone")->GetComponent<CapsuleCollider>()->direction, 2);
    Seconds(2);
    // The box reaches from the object's origin to 2 above it, so the origin itself rests on the
    // ground's top at 0.5.
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f) << "the box sits 1 above its centre";
}

}  // namespace
}  // namespace phystest
