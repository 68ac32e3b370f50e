#pragma once
// Jump-path predictor, a level-design aid: a proxy racer is run by hand through a copy of the
// level's colliders in a physics world of its own, and its positions are recorded step by step.
// Nothing in a race calls it; the live scene and its physics are never stepped or moved.
//
//   PhysicsSimulation* sim = PhysicsSimulation::Instance();  // built on first use
//   auto path = sim->TrampolineSimulation(padTop, *pad);
//   sim->ResetPlayer();
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/common/Enums.h"
#include "game/racers/Controller.h"

class Trampoline;
class SlidePlatform;
class PolePlatform;
class Rope;
class Swing;

enum class SideDirection { right = 0, left = 1 };

// The proxy racer: the motor of a racer (its tunables read from `control` when one is given) driving
// a capsule of the predictor's world, with its own state probe. Its clock is the simulated time, so
// the jump windows advance as they would in a race.
class CollisionCheck : public engine::Component {
public:
    engine::Handle<Controller> control;
    int groundLayerMask = (1 << Controller::kGroundLayer) | (1 << Controller::kSolidPropLayer);

    template <class V>
    void Fields(V& v) {
        v("control", control);
        v("groundLayerMask", groundLayerMask);
    }

    // Puts the capsule into world (at the origin) with the template's size and tunables.
    void Attach(engine::PhysicsWorld* world);
    bool Attached() const { return world != nullptr && body > 0; }

    // Motor operations.
    void NormalJump();
    void DoubleJump();
    void TrampolineJump(const engine::Vector3& v);
    void SwingJump(const engine::Vector3& v);
    void AddForce(const engine::Vector3& v, engine::ForceMode mode);
    void DisableMoveForce();
    void DisableMoveForce(float downForce);
    void UpdatePhysics(float dt);
    void ResetRigid();
    void SetDefultSpeed();
    void SetDirection(const engine::Vector3& d) { moveDirection = d; }
    void ChanceDirection() { moveDirection = -moveDirection; }
    void ResetVelocity();
    void UpdateSpeedMultiplier(float factor) { speedMultiplier *= factor; }
    void SetPlayerState(PlayerState s) { state = s; }
    PlayerState GetPlayerState() const { return state; }
    float PlayerSpeedMultiplier() const { return speedMultiplier; }
    void ResetColliders() { touchedColliders.clear(); }
    float GetHalfPlayerHeight() const { return height * 0.5f; }
    bool PlayerOnWall() const { return state == PlayerState::ClimbingUp || state == PlayerState::ClimbingDown; }
    bool CheckMoveSpeed() const;
    void SetPlayerPosition(const engine::Vector3& p);
    engine::Vector3 Position() const;
    engine::Vector3 Velocity() const;
    engine::Vector3 GetMoveDirection() const { return moveDirection; }

    // The proxy's probe, once per step.
    void UpdatePlayerState();
    void CheckBreakForce();
    // The ground under the proxy with the proxy standing on it, or zero when nothing is below.
    engine::Vector3 GroundPosition();

    // The simulated clock (seconds); the predictor advances it.
    float now = 0;

private:
    engine::Object* ObjectOf(int id) const;
    bool CastAlongMove(engine::PhysicsWorld::Hit* hit);

    engine::PhysicsWorld* world = nullptr;
    const std::unordered_map<int, engine::Handle<engine::Object>>* objects = nullptr;
    int body = 0;
    float radius = 0.5f, height = 2, scaleX = 1;
    float gravity = 40, moveSpeed = 9.5f, jumpPower = 15, doubleJumpPower = 0.8f;
    PlayerState state = PlayerState::OnGround;
    engine::Vector3 moveDirection{1, 0, 0};
    float speedMultiplier = 1;
    float lastJumpTime = -1000;
    float climbStartTime = 0;
    bool moveForceDisabled = false;
    float disabledMoveGravity = 0;
    bool doubleJumped = false;
    std::vector<int> touchedColliders;

    friend class PhysicsSimulation;
};

class SimulateController : public engine::Component {
public:
    SideDirection startDirection = SideDirection::right;
    bool updatePlayerPosition = false;

    template <class V>
    void Fields(V& v) {
        v("startDirection", startDirection);
        v("updatePlayerPosition", updatePlayerPosition);
    }
};

class PhysicsSimulation : public engine::Component {
public:
    static constexpr int kMaxSteps = 1200;

    SideDirection startDirection = SideDirection::right;
    engine::Handle<CollisionCheck> testPlayer;
    bool updatePlayerPosition = false;
    float doubleJumpRange = 0.5f;
    bool doubleJumpEnable = false;
    engine::Vector3 savedPosition;
    PlayerState savedState = PlayerState::OnGround;
    std::vector<engine::Vector3> recordedPath;

    template <class V>
    void Fields(V& v) {
        v("startDirection", startDirection);
        v("testPlayer", testPlayer);
        v("updatePlayerPosition", updatePlayerPosition);
        v("doubleJumpRange", doubleJumpRange);
    }

    // The scene's predictor, looked up on first use and kept; made (with a proxy of default tunables,
    // or of the scene's first racer) when the scene has none.
    static PhysicsSimulation* Instance();
    static void ForgetInstance();

    // Copies the scene's static colliders (again) into the predictor's world.
    void RebuildWorld();
    int WorldColliderCount() const { return copied; }

    std::vector<engine::Vector3> RopeSimulation(const engine::Vector3& start, const Rope& rope);
    std::vector<engine::Vector3> PoleSimulation(const engine::Vector3& start, const PolePlatform& pole);
    std::vector<engine::Vector3> SwingSimulation(const engine::Vector3& start, const Swing& swing);
    std::vector<engine::Vector3> TrampolineSimulation(const engine::Vector3& padPoint, const Trampoline& pad);
    std::vector<engine::Vector3> SliderSimulation(const engine::Vector3& entry, const SlidePlatform& slide);
    void JumpSimulation();
    void DoubleJump();
    void ClimbWall();
    void JumpAndClimbSimulation();

    void ResetPlayer();
    void SnapGround();
    void SetDirectionFromVector(const engine::Vector3& v);
    void ApplyStartDirection();
    engine::Vector3 GetDoubleJumpPoint() const;
    void TrimPathAtPoint(const engine::Vector3& q);

    // The props' previews; each stores its result on the prop.
    void CalculatePaths(Trampoline& pad);
    void CalculateJumpPath(SlidePlatform& slide);
    void CalculateJumpPath(PolePlatform& pole);
    static engine::Vector3 GetSlideEntryPoint(SlidePlatform& slide);
    static engine::Vector3 GetJumpPathStart(PolePlatform& pole);

    // The proxy, attached to the predictor's world; null (logged) when there is none.
    CollisionCheck* Proxy();

    void OnDestroy() override;

private:
    enum class End { Ground, GroundOrWall, Slide, GroundAfterJump, GroundAfterJumpOrWall };
    struct Run {
        bool keepPath = false;
        bool climbWalls = false;  // jump again off every wall touched
        End end = End::GroundOrWall;
        const char* logText = nullptr;
    };
    template <class Prep>
    void Simulate(CollisionCheck& p, const Run& run, Prep&& prepareAndLaunch);
    bool Ended(CollisionCheck& p, End end, float elapsed) const;
    void EnsureWorld();

    std::unique_ptr<engine::PhysicsWorld> world;
    std::unordered_map<int, engine::Handle<engine::Object>> objects;  // world id -> the collider's object
    int copied = 0;
};
