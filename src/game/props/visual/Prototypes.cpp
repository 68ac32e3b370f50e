/*
 * Runs three independent try-outs: one replays an animation state at a chosen time, one refreshes
 * a navigation path in a loop, and one sets an agent's destination once at start.
 */
#include "game/props/visual/Prototypes.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(AnimTest);
REGISTER_COMPONENT(test);
REGISTER_COMPONENT(testNavigation);

void AnimTest::Start() { animator = gameObject()->GetComponentInChildren<engine::Animator>(false); }

void AnimTest::Update() {
    if (auto* a = animator.Get()) a->Play("Loop", 0, testTime);
}

void test::Start() { StartRoutine(PathRefreshLoop()); }

engine::Routine test::PathRefreshLoop() {
    for (;;) {
        // The last query may still be waiting for its path; stopping it keeps a single query
        // writing to path.
        if (queryRoutine) StopRoutine(queryRoutine);
        queryRoutine = StartRoutine(PathQueryRoutine());
        co_await engine::Seconds{kRefreshSeconds};
    }
}

engine::Routine test::PathQueryRoutine() {
    engine::NavMeshAgent* a = agent.Get();
    engine::Object* from = player.Get();
    engine::Object* to = finishPosition.Get();
    if (!a || !from || !to) co_return;
    a->Warp(from->transform().position());
    if (!a->SetDestination(to->transform().position())) co_return;
    // The agent can vanish during the wait, so the condition holds a handle, not the raw pointer,
    // and also ends when the handle is empty.
    engine::Handle<engine::NavMeshAgent> h = a;
    co_await engine::Until{[h] { return !h || (!h->pathPending() && h->hasPath()); }};
    // The wait also ends for a lost agent, hence this second check before reading its path.
    if (!agent) co_return;
    path = agent->path().corners;
}

void testNavigation::Start() {
    if (!agent) agent = gameObject()->GetComponent<engine::NavMeshAgent>();
    if (engine::NavMeshAgent* a = agent.Get(); a && target) a->SetDestination(target->transform().position());
}
