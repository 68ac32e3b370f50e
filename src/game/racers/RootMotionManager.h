#pragma once
// Stretches passed by a canned animation: between two "RootMotion" triggers the body leaves the race
// physics and the model's root motion carries it; at the end the body is put where the model is.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

class Controller;

class RootMotionManager : public engine::Component {
public:
    bool motionActive = false;
    engine::Handle<Controller> controller;
    engine::Vector3 modelStartLocalPosition{};
    engine::Vector3 restOffset{};
    engine::Handle<engine::CapsuleCollider> capsule;

    void Start() override;
    // Takes over the model animator's root motion (once); the racer calls it when it picks this model.
    void Bind();

    // Starts a section when none runs, ends the running one otherwise.
    void MotionCollision();
    // The motion state was left: put the body at the model and race on.
    void ExitRootMotion();
    // A reset during a section: the section is over for good and its state exit changes nothing.
    void CancelSection();
    // A section is under way (from its start until the racer is handed back or the section cancelled).
    bool SectionRunning() const { return sectionRunning; }

private:
    void StartRootMotion();
    void EndRootMotion();
    void PlaceAtAnimatedModel();
    void ResumeAfterMotion();
    void OnAnimatorMove(const engine::Vector3& delta);
    engine::Routine RootMotionEndProbe();

    bool bound = false;
    bool sectionRunning = false;
    engine::RoutineId probe;
};
