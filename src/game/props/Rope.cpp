/*
 * Ties a rope segment to its spawner and its physics body. Questions about the whole rope, such as
 * the nearest segment or the preview's start, go to the spawner found among the parents, while a
 * push acts on this segment's own body.
 */
#include "game/props/Rope.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "game/props/RopeSpawn.h"
#include "game/racers/Controller.h"
#include "game/racers/PhysicsSimulation.h"

REGISTER_COMPONENT(Rope);

void Rope::Awake() {
    // A handle that is already set is kept.
    if (!ropeManager) ropeManager = gameObject()->GetComponentInParent<RopeSpawn>();
    if (!body) body = GetComponent<engine::Rigidbody>();
}

RopeSpawn* Rope::RopeManager() {
    if (!ropeManager) ropeManager = gameObject()->GetComponentInParent<RopeSpawn>();
    return ropeManager.Get();
}

Rope* Rope::GetClosestRope(const Controller* racer) {
    RopeSpawn* spawn = RopeManager();
    if (!spawn || !racer) return nullptr;
    return spawn->GetClosestRopePart(racer->transform().position());
}

void Rope::AddForce(const engine::Vector3& force) {
    engine::Rigidbody* rb = body.Get();
    if (!rb) return;
    // The speed is tested before the push, so a segment at exactly 1.5 still gets it.
    if (rb->speed() > kPushSpeedLimit) return;
    rb->AddForce(force * kPushScale, engine::ForceMode::Force);
}

engine::Vector3 Rope::GetJumpPathStart() {
    RopeSpawn* spawn = RopeManager();
    if (!spawn) return transform().position();
    engine::Vector3 a = spawn->GetStartPosition();
    // A range of 0 is the top, 1 the finish marker and 0.5 halfway between.
    return a + (spawn->GetFinishPosition() - a) * jumpRange;
}

void Rope::CalculateJumpPath() {
    PhysicsSimulation* sim = PhysicsSimulation::Instance();
    if (!sim) return;
    jumpPath = sim->RopeSimulation(GetJumpPathStart(), *this);
    sim->ResetPlayer();
}
