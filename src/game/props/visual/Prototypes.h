#pragma once
// Three try-outs kept from early development: holding a pose of the loop animation, previewing the
// path query the standings use, and sending an agent towards a target. Nothing in the race uses them.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/nav/NavMeshAgent.h"

class AnimTest : public engine::Component {
public:
    engine::Handle<engine::Animator> animator;
    float testTime = 0;
    template <class V>
    void Fields(V& v) { v("testTime", testTime); }
    void Start() override;
    void Update() override;
};

class test : public engine::Component {
public:
    engine::Handle<engine::NavMeshAgent> agent;
    engine::Handle<engine::Object> player;
    engine::Handle<engine::Object> finishPosition;
    std::vector<engine::Vector3> path;
    engine::RoutineId queryRoutine;
    template <class V>
    void Fields(V& v) { v("agent", agent); v("player", player); v("finishPosition", finishPosition); }
    void Start() override;

    static constexpr float kRefreshSeconds = 0.5f;

private:
    engine::Routine PathRefreshLoop();
    engine::Routine PathQueryRoutine();
};

class testNavigation : public engine::Component {
public:
    engine::Handle<engine::Object> target;
    engine::Handle<engine::NavMeshAgent> agent;
    template <class V>
    void Fields(V& v) { v("target", target); }
    void Start() override;
};
