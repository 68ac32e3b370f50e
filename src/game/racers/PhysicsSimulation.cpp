/*
 * Predicts a racer's path by stepping a proxy capsule through a private physics world and
 * recording its positions. Proxy makes sure the capsule and the world exist and are joined; a
 * simulation then aims the proxy and gives Simulate a launch and an end condition. Simulate
 * repeats motor, physics step and state probe until Ended agrees or the step limit is reached. The
 * runs share recordedPath: DoubleJump continues what an earlier jump left there, and ResetPlayer
 * clears it, so a path must be copied out before the reset.
 */
#include "game/racers/PhysicsSimulation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/core/JsonLimits.h"
#include "game/props/BreakForce.h"
#include "game/props/PolePlatform.h"
#include "game/props/Rope.h"
#include "game/props/SlidePlatform.h"
#include "game/props/Swing.h"
#include "game/props/Trampoline.h"

REGISTER_COMPONENT(CollisionCheck);
REGISTER_COMPONENT(SimulateController);
REGISTER_COMPONENT(PhysicsSimulation);

using engine::ForceMode;
using engine::PhysicsWorld;
using engine::Vector3;

namespace {

// The states in which the motor steers and pulls down. In any other state UpdatePhysics leaves the
// velocity alone, unless the move force is disabled.
bool IsFree(PlayerState s) {
    return s == PlayerState::OnGround || s == PlayerState::OnAir || s == PlayerState::ClimbingUp ||
           s == PlayerState::ClimbingDown;
}

engine::Handle<PhysicsSimulation> instance;

}  // namespace

// ---------------------------------------------------------------- the proxy

void CollisionCheck::Attach(PhysicsWorld* w) {
    // A second Attach must not leave the old capsule behind. RebuildWorld clears the pointer
    // first, so this never reaches into a world that has just been replaced.
    if (world && body > 0) world->Remove(body);
    world = w;
    // Without a controller the proxy keeps the values it already has, at first the defaults in the
    // class.
    if (Controller* c = control.Get()) {
        gravity = c->gravity;
        moveSpeed = c->moveSpeed;
        jumpPower = c->jumpPower;
        doubleJumpPower = c->doubleJumpPower;
        scaleX = c->transform().localScale().x;
        if (auto* cap = c->gameObject()->GetComponent<engine::CapsuleCollider>()) {
            radius = cap->radius;
            height = cap->height;
        }
    }
    // The racer's layer: the ground mask never sees the proxy itself.
    body = world->AddCapsule({0, 0, 0}, radius, height, 1, 1, Controller::kRacerLayer);
    // UpdatePhysics adds the downward force itself; with the world's gravity on as well, the proxy
    // would be pulled twice.
    world->SetUseGravity(body, false);
    // Keeps the run in the XY plane and the capsule upright, which the probes rely on when they
    // measure from its centre.
    world->SetConstraints(body, engine::RigidbodyConstraints::FreezePositionZ | engine::RigidbodyConstraints::FreezeRotation);
}

Vector3 CollisionCheck::Position() const { return world->Position(body); }
Vector3 CollisionCheck::Velocity() const { return world->Velocity(body); }
void CollisionCheck::SetPlayerPosition(const Vector3& p) { world->SetPosition(body, p); }

// Zeroes vertical speed before the impulse, so the jump is equally strong from a fall or a climb,
// and snaps sideways speed to the full run speed. The time stamp starts the 0.2 second window that
// UpdatePlayerState checks at a wall.
void CollisionCheck::NormalJump() {
    Vector3 v = Velocity();
    world->SetVelocity(body, {moveDirection.x * moveSpeed, 0, v.z});
    AddForce({0, jumpPower, 0}, ForceMode::Impulse);
    lastJumpTime = now;
}

void CollisionCheck::DoubleJump() {
    Vector3 v = Velocity();
    world->SetVelocity(body, {moveDirection.x * moveSpeed, 0, v.z});
    AddForce({0, jumpPower * doubleJumpPower, 0}, ForceMode::Impulse);
    lastJumpTime = now;
}

// Keeps the sideways speed it finds, so whatever the caller set just before is carried into the
// bounce.
void CollisionCheck::TrampolineJump(const Vector3& f) {
    Vector3 v = Velocity();
    world->SetVelocity(body, {v.x, 0, v.z});
    AddForce(f, ForceMode::Impulse);
    lastJumpTime = now;
}

void CollisionCheck::SwingJump(const Vector3& f) {
    ResetVelocity();
    AddForce(f, ForceMode::Impulse);
    lastJumpTime = now;
}

void CollisionCheck::AddForce(const Vector3& f, ForceMode mode) { world->AddForce(body, f, mode); }

void CollisionCheck::DisableMoveForce() { DisableMoveForce(gravity); }

// Switches steering off while the proxy is in the air; downForce replaces the normal gravity for
// that time.
void CollisionCheck::DisableMoveForce(float downForce) {
    moveForceDisabled = true;
    disabledMoveGravity = downForce;
}

// The race's motor step (Controller), on the proxy's body.
void CollisionCheck::UpdatePhysics(float dt) {
    // The switch ends by itself once the state is no longer OnAir, and steering can resume in this
    // same step. A launch that needs it must therefore set OnAir before the first step.
    if (moveForceDisabled && state != PlayerState::OnAir) moveForceDisabled = false;
    if (moveForceDisabled) {
        AddForce({0, -disabledMoveGravity, 0}, ForceMode::Force);
        return;
    }
    if (!IsFree(state)) return;
    Vector3 v = Velocity();
    AddForce({0, -gravity, 0}, ForceMode::Force);
    float target = moveDirection.x * moveSpeed * speedMultiplier;
    // Closes a share of the gap to the target speed each step. At a dt of 0.02 the share is 0.066,
    // so from rest towards 9.5 the first step gives about 0.63. The clamp stops a long step from
    // overshooting the target.
    float k = std::clamp(3.3f * dt, 0.0f, 1.0f);
    world->SetVelocity(body, {v.x + (target - v.x) * k, v.y, 0});
}

void CollisionCheck::ResetRigid() {
    ResetVelocity();
    moveForceDisabled = false;
}

void CollisionCheck::SetDefultSpeed() {
    Vector3 v = Velocity();
    world->SetVelocity(body, {moveDirection.x * moveSpeed, 0, v.z});
}

void CollisionCheck::ResetVelocity() { world->SetVelocity(body, {0, 0, 0}); }

bool CollisionCheck::CheckMoveSpeed() const {
    // Avoids a division by zero; a proxy with no run speed never counts as being at it.
    if (moveSpeed == 0) return false;
    // The sign is dropped, so both directions pass. With a moveSpeed of 9.5 the accepted speeds
    // run from about 9.03 to 9.98.
    return std::fabs(std::fabs(Velocity().x / moveSpeed) - 1) <= 0.05f;
}

// Turns an id of the private world into the scene object it was copied from. The proxy's own
// capsule is not in the map and gives null, so callers test the result.
engine::Object* CollisionCheck::ObjectOf(int id) const {
    if (!objects) return nullptr;
    auto it = objects->find(id);
    return it == objects->end() ? nullptr : it->second.Get();
}

// A flat box swept along the run, as parallel rays over 80 % of the capsule's height.
bool CollisionCheck::CastAlongMove(PhysicsWorld::Hit* hit) {
    Vector3 dir = moveDirection.sqrMagnitude() > 1e-12f ? moveDirection.normalized() : Vector3::right();
    // Measured from the centre: a scaleX of 1 gives 0.6, half the width plus a margin of 0.1.
    float reach = scaleX * 0.5f + 0.1f;
    Vector3 p = Position();
    bool found = false;
    for (int i = -4; i <= 4; ++i) {
        PhysicsWorld::Hit h;
        // Nine rays, evenly spaced; a height of 2 puts them from 0.8 below the centre to 0.8
        // above, 0.2 apart.
        Vector3 o = p + Vector3(0, height * 0.4f * (i / 4.0f), 0);
        // The nearest hit wins. found is tested first because the caller's hit holds nothing to
        // compare with until one ray has struck.
        if (world->Raycast(o, dir, reach, &h, groundLayerMask) && (!found || h.distance < hit->distance)) {
            *hit = h;
            found = true;
        }
    }
    return found;
}

void CollisionCheck::UpdatePlayerState() {
    CheckBreakForce();
    Vector3 p = Position();
    float vy = Velocity().y;
    PhysicsWorld::Hit ground;
    // A rising proxy skips this probe, so a fresh launch is not taken for a landing. With a height
    // of 2 the ray is 1.1 long and ends 0.1 below the feet.
    if (vy < 0.1f && world->Raycast(p, Vector3::down(), height * 0.5f + 0.1f, &ground, groundLayerMask)) {
        // No area force ever acts on the proxy, so a climb always ends facing back.
        if (PlayerOnWall()) ChanceDirection();
        doubleJumped = false;
        state = PlayerState::OnGround;
        engine::Object* o = ObjectOf(ground.id);
        // A slide's boost lasts while the proxy stands on a slide; other ground ends it.
        // End::Slide waits for this reset.
        if (!o || !o->GetComponent<SlidePlatform>()) speedMultiplier = 1;
        return;
    }
    PhysicsWorld::Hit wall;
    if (CastAlongMove(&wall)) {
        engine::Object* o = ObjectOf(wall.id);
        // A slide ahead is not a wall: state and speed multiplier stay as they were.
        if (o && o->GetComponent<SlidePlatform>()) return;
        doubleJumped = true;
        // Damps the first touch of a wall from the air, unless the jump is under 0.2 seconds old:
        // a vertical speed of 10 becomes 4. Later steps on the wall are not damped, since the
        // state is then a climbing one.
        if (state == PlayerState::OnAir && now - lastJumpTime > 0.2f) {
            Vector3 v = Velocity();
            world->SetVelocity(body, {v.x, v.y * 0.4f, v.z});
        }
        speedMultiplier = 1;
        // Uses the speed read before the damping, which does not change its sign. A speed of
        // exactly zero matches neither branch and falls through to OnAir.
        if (vy > 0) {
            state = PlayerState::ClimbingUp;
            return;
        }
        if (vy < 0) {
            if (state != PlayerState::ClimbingDown) climbStartTime = now;
            state = PlayerState::ClimbingDown;
            return;
        }
    }
    state = PlayerState::OnAir;
    PhysicsWorld::Hit below;
    // Looks 5 units further down than the ground probe, so a hop above a slide keeps its boost,
    // while open air or other ground below drops it.
    bool hit = world->Raycast(p, Vector3::down(), height * 0.5f + 0.1f + 5, &below, groundLayerMask);
    engine::Object* o = hit ? ObjectOf(below.id) : nullptr;
    if (!hit || !o || !o->GetComponent<SlidePlatform>()) speedMultiplier = 1;
}

void CollisionCheck::CheckBreakForce() {
    Vector3 p = Position();
    // Distance from the centre to the middle of each rounded end: 0.5 for a height of 2 and a
    // radius of 0.5. The floor of zero covers a capsule no taller than it is wide.
    float half = std::max(height * 0.5f - radius, 0.0f);
    for (int id : world->OverlapCapsule(p + Vector3(0, half, 0), p - Vector3(0, half, 0), radius, ~(1 << 2))) {
        if (id == body) continue;
        if (std::find(touchedColliders.begin(), touchedColliders.end(), id) != touchedColliders.end()) return;
        // Remembered until ResetColliders, which the launches call, so one collider does not kick
        // the proxy again on each step of the overlap.
        touchedColliders.push_back(id);
        engine::Object* o = ObjectOf(id);
        if (BreakForce* kick = o ? o->GetComponent<BreakForce>() : nullptr) {
            engine::Log::Info("break force");
            AddForce(kick->GetBreakDirection(), ForceMode::VelocityChange);
            return;
        }
    }
}

Vector3 CollisionCheck::GroundPosition() {
    PhysicsWorld::Hit h;
    // Far enough for any level's drop, on the ground layers: the point is to stand on ground.
    if (world->Raycast(Position(), Vector3::down(), 100, &h, groundLayerMask)) return h.point + Vector3(0, height * 0.5f, 0);
    return Vector3::zero();
}

// ---------------------------------------------------------------- the predictor

PhysicsSimulation* PhysicsSimulation::Instance() {
    // The kept handle is tried first, then a predictor already in the scene; a new object is made
    // only when both fail.
    if (PhysicsSimulation* s = instance.Get()) return s;
    PhysicsSimulation* s = engine::Engine::FindObjectOfType<PhysicsSimulation>();
    if (!s) {
        engine::Object* o = engine::Engine::CreateObject("PhysicsSimulation");
        s = o->AddComponent<PhysicsSimulation>();
    }
    instance = s;
    return s;
}

void PhysicsSimulation::ForgetInstance() { instance = nullptr; }

void PhysicsSimulation::OnDestroy() {
    // The proxy sits on its own object and holds raw pointers into this one's world and map, so
    // they are cleared before those go away.
    if (CollisionCheck* p = testPlayer.Get()) {
        p->world = nullptr;
        p->objects = nullptr;
        p->body = 0;
    }
    world.reset();
}

void PhysicsSimulation::RebuildWorld() {
    // Must come before the old world is destroyed, or Attach would try to remove the capsule from
    // it.
    if (CollisionCheck* p = testPlayer.Get()) p->world = nullptr;
    world = std::make_unique<PhysicsWorld>();
    objects.clear();
    copied = 0;
    for (engine::Collider* c : engine::Engine::FindObjectsOfType<engine::Collider>()) {
        // Moving parts (rope segments, swings, racers) have bodies; the path runs past them.
        if (!c->isActiveAndEnabled() || c->attachedRigidbody()) continue;
        int layer = c->gameObject()->layer;
        // Layers are used as bits of a 32-bit mask, so a number outside 0 to 31 could not be
        // matched by a probe.
        if (layer < 0 || layer > 31) continue;
        objects[world->AddCollider(*c)] = engine::Handle<engine::Object>(c->gameObject());
        ++copied;
    }
    // The new world has no capsule yet, so an existing proxy is joined again here, with its
    // tunables read afresh.
    if (CollisionCheck* p = testPlayer.Get()) {
        p->objects = &objects;
        p->Attach(world.get());
    }
}

// Builds once and keeps the copy. Colliders moved, added or removed afterwards show up only after
// another RebuildWorld.
void PhysicsSimulation::EnsureWorld() {
    if (!world) RebuildWorld();
}

CollisionCheck* PhysicsSimulation::Proxy() {
    if (!testPlayer) {
        // A proxy with the tunables of the scene's first racer, or the racer defaults.
        engine::Object* o = engine::Engine::CreateObject("PredictorProxy", gameObject());
        CollisionCheck* p = o->AddComponent<CollisionCheck>();
        if (Controller* c = engine::Engine::FindObjectOfType<Controller>()) {
            // Set before the proxy is attached, because Attach reads size and tunables through it.
            // A ground mask of zero would hit nothing, so the default is kept in that case.
            p->control = c;
            p->groundLayerMask = c->groundLayerMask ? c->groundLayerMask : p->groundLayerMask;
        }
        testPlayer = p;
    }
    EnsureWorld();
    CollisionCheck* p = testPlayer.Get();
    if (!p) return nullptr;
    // Needed when the world was already there before this proxy; otherwise EnsureWorld has just
    // attached it through RebuildWorld.
    if (!p->Attached()) {
        p->objects = &objects;
        p->Attach(world.get());
    }
    return p;
}

bool PhysicsSimulation::Ended(CollisionCheck& p, End end, float elapsed) const {
    bool ground = p.GetPlayerState() == PlayerState::OnGround;
    switch (end) {
        case End::Ground: return ground;
        case End::GroundOrWall: return ground || p.PlayerOnWall();
        // A slide run is over when the boost is gone and the speed has settled back to the run
        // speed, or at a wall.
        case End::Slide: return (ground && p.PlayerSpeedMultiplier() == 1 && p.CheckMoveSpeed()) || p.PlayerOnWall();
        // The first 0.1 seconds are ignored, so the ground the jump starts from does not end the
        // run.
        case End::GroundAfterJump: return elapsed > 0.1f && ground;
        case End::GroundAfterJumpOrWall: return (elapsed > 0.1f && ground) || p.PlayerOnWall();
    }
    return true;
}

// The proxy is placed and aimed by the caller. Each step runs in the race's order: the motor, the
// physics step, then the probe, so the first step of a launch already feels gravity as a racer does.
template <class Prep>
void PhysicsSimulation::Simulate(CollisionCheck& p, const Run& run, Prep&& prepareAndLaunch) {
    // Falls back to 0.02 when no fixed step is set; a step of zero would never advance the clock.
    const float dt = engine::Time::fixedDeltaTime > 0 ? engine::Time::fixedDeltaTime : 0.02f;
    if (!run.keepPath) recordedPath.clear();
    p.now = 0;
    // Puts the last jump far in the past, so an old stamp cannot affect a run whose launch is not
    // a jump.
    p.lastJumpTime = -1000;
    // Has to precede the launch: it clears the velocity and the disabled move force, both of which
    // the launch may set.
    p.ResetRigid();
    prepareAndLaunch(p);
    float elapsed = 0;
    // Bounds a run that never meets its end condition, such as a fall out of the level: 1200 steps
    // of 0.02 are 24 seconds. Recording before stepping makes the launch point the first point of
    // the path.
    for (int i = 0; i < kMaxSteps; ++i) {
        recordedPath.push_back(p.Position());
        p.UpdatePhysics(dt);
        world->Step(dt);
        elapsed += dt;
        p.now = elapsed;
        p.UpdatePlayerState();
        // Turns before jumping, because NormalJump takes its sideways speed from the move
        // direction.
        if (run.climbWalls && p.PlayerOnWall()) {
            p.ChanceDirection();
            p.NormalJump();
        }
        if (Ended(p, run.end, elapsed)) break;
    }
    if (run.logText) engine::Log::Info(std::string(run.logText) + engine::FormatFloat(elapsed));
    p.ResetRigid();
}

std::vector<Vector3> PhysicsSimulation::RopeSimulation(const Vector3& start, const Rope& rope) {
    CollisionCheck* p = Proxy();
    if (!p) return {};
    savedPosition = p->Position();
    // Steering and the wall rays both follow the move direction, so it has to agree with the side
    // the launch goes to.
    SetDirectionFromVector(rope.GetExitForce());
    p->SetPlayerPosition(start);
    // Set before the launch, or the first motor step would cancel DisableMoveForce.
    p->SetPlayerState(PlayerState::OnAir);
    Simulate(*p, {false, false, End::GroundOrWall, "Rope Simulation Time : "}, [&](CollisionCheck& c) {
        if (rope.disabledXVelocity) c.DisableMoveForce();
        c.ResetColliders();
        c.AddForce(rope.GetExitForce(), ForceMode::Impulse);
    });
    return recordedPath;
}

// Runs as RopeSimulation does, with the pole's exit force and its own switch for steering.
std::vector<Vector3> PhysicsSimulation::PoleSimulation(const Vector3& start, const PolePlatform& pole) {
    CollisionCheck* p = Proxy();
    if (!p) return {};
    savedPosition = p->Position();
    SetDirectionFromVector(pole.GetExitForce());
    p->SetPlayerPosition(start);
    p->SetPlayerState(PlayerState::OnAir);
    Simulate(*p, {false, false, End::GroundOrWall, "Pole Simulation Time : "}, [&](CollisionCheck& c) {
        if (pole.disabledXVelocity) c.DisableMoveForce();
        c.ResetColliders();
        c.AddForce(pole.GetExitForce(), ForceMode::Impulse);
    });
    return recordedPath;
}

std::vector<Vector3> PhysicsSimulation::SwingSimulation(const Vector3& start, const Swing& swing) {
    CollisionCheck* p = Proxy();
    if (!p) return {};
    savedPosition = p->Position();
    SetDirectionFromVector(swing.exitDirection);
    p->SetPlayerPosition(start);
    p->SetPlayerState(PlayerState::OnAir);
    Simulate(*p, {false, false, End::GroundOrWall, nullptr}, [&](CollisionCheck& c) {
        c.ResetVelocity();
        // The swing supplies its own downward force for the flight, in place of the proxy's
        // gravity.
        if (swing.disabledXVelocity) c.DisableMoveForce(swing.GetExitGravity());
        c.ResetColliders();
        c.SwingJump(swing.GetExitForce());
    });
    return recordedPath;
}

std::vector<Vector3> PhysicsSimulation::TrampolineSimulation(const Vector3& padPoint, const Trampoline& pad) {
    CollisionCheck* p = Proxy();
    if (!p) return {};
    savedPosition = p->Position();
    SetDirectionFromVector(pad.GetMoveDirection());
    // Positions are those of the capsule's centre, so half the height is added to stand the feet
    // on the pad.
    p->SetPlayerPosition(padPoint + Vector3(0, p->GetHalfPlayerHeight(), 0));
    p->SetPlayerState(PlayerState::OnAir);
    Simulate(*p, {false, false, End::Ground, "Trampoline Simulation Time : "}, [&](CollisionCheck& c) {
        c.SetDefultSpeed();
        // Takes back the run speed set just above. TrampolineJump keeps the sideways speed it
        // finds, so such a pad's force alone decides the flight.
        if (pad.disabledXVelocity) {
            c.DisableMoveForce();
            c.ResetVelocity();
        }
        c.ResetColliders();
        c.TrampolineJump(pad.GetJumpDirection());
    });
    return recordedPath;
}

std::vector<Vector3> PhysicsSimulation::SliderSimulation(const Vector3& entry, const SlidePlatform& slide) {
    CollisionCheck* p = Proxy();
    if (!p) return {};
    savedPosition = p->Position();
    SetDirectionFromVector(slide.exitDirection);
    p->SetPlayerPosition(entry + Vector3(0, p->GetHalfPlayerHeight(), 0));
    // Grounded from the start, so the motor steers towards the boosted speed in the first step.
    p->SetPlayerState(PlayerState::OnGround);
    Simulate(*p, {false, false, End::Slide, "Slider Simulation Time : "}, [&](CollisionCheck& c) {
        c.SetDefultSpeed();
        // Raises the target speed, not the current one: with a run speed of 9.5, a power of 2
        // makes the motor work towards 19.
        c.UpdateSpeedMultiplier(slide.GetSlidePower(entry));
        c.ResetColliders();
    });
    return recordedPath;
}

void PhysicsSimulation::JumpSimulation() {
    CollisionCheck* p = Proxy();
    if (!p) return;
    savedPosition = p->Position();
    // The proxy is not placed here: the jump starts where it stands, and ResetPlayer can bring
    // back both position and state.
    savedState = p->GetPlayerState();
    ApplyStartDirection();
    Simulate(*p, {false, false, End::GroundAfterJumpOrWall, "Jump Simulation Time : "}, [&](CollisionCheck& c) {
        c.SetDefultSpeed();
        c.ResetColliders();
        c.NormalJump();
    });
    doubleJumpEnable = true;
    if (!updatePlayerPosition) p->SetPlayerPosition(savedPosition);
}

void PhysicsSimulation::DoubleJump() {
    CollisionCheck* p = Proxy();
    if (!p) return;
    Vector3 q = GetDoubleJumpPoint();
    // A zero point means there is no jump path to continue; starting at the origin would be nonsense.
    if (recordedPath.size() < 2 || q == Vector3::zero()) {
        engine::Log::Warning("Double Jump Failed");
        return;
    }
    // Cuts off the rest of the first arc, then runs with keepPath on, so the second arc is
    // appended from q onwards.
    TrimPathAtPoint(q);
    p->SetPlayerPosition(q);
    p->SetPlayerState(PlayerState::OnAir);
    Simulate(*p, {true, false, End::GroundOrWall, "Double Jump Simulation Time : "}, [&](CollisionCheck& c) {
        c.SetDefultSpeed();
        c.ResetColliders();
        c.DoubleJump();
    });
    doubleJumpEnable = false;
    // savedPosition is not updated in this method, so the proxy returns to where the earlier run
    // began.
    if (!updatePlayerPosition) p->SetPlayerPosition(savedPosition);
}

// Jumps off each wall it meets until it lands. The proxy stays where the run stops; ResetPlayer
// takes it back.
void PhysicsSimulation::ClimbWall() {
    CollisionCheck* p = Proxy();
    if (!p) return;
    savedPosition = p->Position();
    savedState = p->GetPlayerState();
    ApplyStartDirection();
    Simulate(*p, {false, true, End::GroundAfterJump, "Wall simulation time : "}, [&](CollisionCheck& c) {
        c.SetDefultSpeed();
        c.ResetColliders();
        c.NormalJump();
    });
}

void PhysicsSimulation::JumpAndClimbSimulation() {
    CollisionCheck* p = Proxy();
    if (!p) return;
    savedPosition = p->Position();
    savedState = p->GetPlayerState();
    ApplyStartDirection();
    doubleJumpEnable = false;
    // Walls do not end this run and are not jumped from, so the path shows the proxy climbing and
    // sliding until it is on the ground.
    Simulate(*p, {false, false, End::GroundAfterJump, "Jump And Climb Simulation Time : "}, [&](CollisionCheck& c) {
        c.SetDefultSpeed();
        c.ResetColliders();
        c.NormalJump();
    });
    if (!updatePlayerPosition) p->SetPlayerPosition(savedPosition);
}

// Empties the shared path and puts the proxy back to the last saved position and state. DoubleJump
// has nothing to continue afterwards.
void PhysicsSimulation::ResetPlayer() {
    recordedPath.clear();
    if (CollisionCheck* p = Proxy()) {
        p->SetPlayerPosition(savedPosition);
        p->SetPlayerState(savedState);
    }
    doubleJumpEnable = false;
}

void PhysicsSimulation::SnapGround() {
    CollisionCheck* p = Proxy();
    if (!p) return;
    Vector3 g = p->GroundPosition();
    // Zero is GroundPosition's sign for no ground within reach; the proxy then stays where it is.
    if (!(g == Vector3::zero())) p->SetPlayerPosition(g);
}

void PhysicsSimulation::SetDirectionFromVector(const Vector3& v) {
    // Only the sign of x counts, and a purely vertical vector faces right.
    if (CollisionCheck* p = Proxy()) p->SetDirection(v.x >= 0 ? Vector3::right() : Vector3::left());
}

void PhysicsSimulation::ApplyStartDirection() {
    if (CollisionCheck* p = Proxy())
        p->SetDirection(startDirection == SideDirection::left ? Vector3::left() : Vector3::right());
}

Vector3 PhysicsSimulation::GetDoubleJumpPoint() const {
    if (recordedPath.size() < 2) return Vector3::zero();
    float total = 0;
    for (size_t i = 0; i + 1 < recordedPath.size(); ++i) total += Vector3::Distance(recordedPath[i], recordedPath[i + 1]);
    // Walks the path by length, not by point count. Segments of 2, 3 and 5 with a range of 0.4
    // give a target of 4: the first uses up 2, and the point lies 2/3 along the second.
    float target = total * doubleJumpRange;
    for (size_t i = 0; i + 1 < recordedPath.size(); ++i) {
        Vector3 seg = recordedPath[i + 1] - recordedPath[i];
        float len = seg.magnitude();
        if (target > len) {
            target -= len;
            continue;
        }
        // A segment of no length returns its start, which avoids dividing by zero.
        return len > 0 ? recordedPath[i] + seg * (target / len) : recordedPath[i];
    }
    // Reached when the target lies beyond the last segment, as with a range above 1.
    return Vector3::zero();
}

void PhysicsSimulation::TrimPathAtPoint(const Vector3& q) {
    float best = -1;
    int chosen = -1;
    for (size_t i = 0; i + 1 < recordedPath.size(); ++i) {
        // Finds the segment q lies on by direction. From a point on the segment, its end lies the
        // same way as the segment runs, which scores about 1; for segments already passed, the end
        // lies behind q and the score is negative on a steady run.
        Vector3 a = recordedPath[i + 1] - recordedPath[i];
        Vector3 b = recordedPath[i + 1] - q;
        float score = Vector3::Dot(a.normalized(), b.normalized());
        if (score > best) {
            best = score;
            chosen = static_cast<int>(i);
        }
    }
    if (chosen < 0) {
        engine::Log::Warning("Double Jump Failed");
        return;
    }
    // Keeps the points up to the start of the chosen segment; the next run records q itself as its
    // first point.
    recordedPath.resize(static_cast<size_t>(chosen) + 1);
}

// ---------------------------------------------------------------- the props' previews

void PhysicsSimulation::CalculatePaths(Trampoline& pad) {
    pad.paths.clear();
    auto* box = pad.gameObject()->GetComponent<engine::BoxCollider>();
    if (!box) {
        engine::Log::Warning("trampoline '" + engine::Excerpt(pad.name()) + "': no box collider; no preview");
        return;
    }
    engine::Transform& t = pad.transform();
    Vector3 scale = t.localScale();
    Vector3 parentScale = t.parent() ? t.parent()->localScale() : Vector3::one();
    Vector3 top = t.position() + box->center + Vector3::up() * (box->size.y * 0.5f * scale.y * parentScale.y);
    // Half the pad's width along its own right axis, so the side starts follow a tilted pad: a
    // size of 4 at scale 1 gives 2 each way.
    Vector3 w = t.right() * (box->size.x * scale.x * parentScale.x * 0.5f);
    for (const Vector3& start : {top, top + w, top - w}) {
        pad.paths.push_back(TrampolineSimulation(start, pad));
        // The path has been stored by now, so the shared one can be cleared before the next start.
        ResetPlayer();
    }
}

Vector3 PhysicsSimulation::GetSlideEntryPoint(SlidePlatform& slide) {
    engine::Object* start = slide.distanceStartTransform.Get();
    engine::Object* finish = slide.distanceFinishTransform.Get();
    if (!start || !finish) {
        // The flag carries the result: CalculateJumpPath tests it, not the returned point, since
        // zero could also be a real position.
        slide.simulationEnabled = false;
        return Vector3::zero();
    }
    Vector3 s = start->transform().position(), f = finish->transform().position();
    // A range of 0 is the start marker and 1 the finish. Lifting the point by 1 lets the 2 unit
    // ray search from just above the line to just below it.
    Vector3 q = s + (f - s) * slide.enterRange + Vector3::up();
    engine::RaycastHit hit;
    // A short reach on the slide's own layer: the entry is the slide's surface just below.
    int layer = slide.gameObject()->layer;
    // This ray goes through the live scene, not the private copy, so it finds the slide as it is
    // placed now.
    if (engine::Physics::Raycast(q, Vector3::down(), &hit, 2.0f, 1 << layer) && hit.collider &&
        hit.collider->gameObject()->GetComponent<SlidePlatform>()) {
        slide.simulationEnabled = true;
        return hit.point;
    }
    slide.simulationEnabled = false;
    return Vector3::zero();
}

void PhysicsSimulation::CalculateJumpPath(SlidePlatform& slide) {
    Vector3 entry = GetSlideEntryPoint(slide);
    // Without an entry the run would start at the world's origin, far from the slide.
    if (!slide.simulationEnabled) {
        slide.jumpPath.clear();
        engine::Log::Warning("slide '" + engine::Excerpt(slide.name()) + "': no entry point on the slide; no preview");
        return;
    }
    slide.jumpPath = SliderSimulation(entry, slide);
    ResetPlayer();
}

// The pole's line from its foot to its top, by its box as placed. (Applying the pole's transform to
// its own local position would count its offset twice and start the run far from the pole.)
Vector3 PhysicsSimulation::GetJumpPathStart(PolePlatform& pole) {
    engine::Transform& t = pole.transform();
    engine::BoxCollider* c = pole.Coll();
    Vector3 centre = c ? t.TransformPoint(c->center) : t.position();
    // Without a box the pole counts as 1 unit high, before scaling, around its own position.
    float halfHeight = (c ? c->size.y : 1.0f) * t.localScale().y * 0.5f;
    Vector3 base = centre - Vector3::up() * halfHeight;
    Vector3 top = centre + Vector3::up() * halfHeight;
    // A box 4 high centred at a height of 3 runs from 1 to 5, so a jumpRange of 0.25 starts the
    // jump at 2.
    return base + (top - base) * pole.jumpRange;
}

void PhysicsSimulation::CalculateJumpPath(PolePlatform& pole) {
    pole.path = PoleSimulation(GetJumpPathStart(pole), pole);
    ResetPlayer();
}
