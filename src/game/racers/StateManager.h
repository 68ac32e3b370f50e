#pragma once
// The racer's per-frame look at the world: ground, slide and wall probes that set the free states,
// start and end slides and keep the animator's ground, wall, jump and flip flags.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

class Controller;

class StateManager : public engine::Component {
public:
    engine::Handle<Controller> controller;
    engine::Handle<engine::CapsuleCollider> capsule;
    int groundLayerMask = 0;

    template <class V>
    void Fields(V& v) { v("groundLayerMask", groundLayerMask); }

    void Awake() override;

    void UpdatePlayerState();
    // Standing on something and not rising.
    bool CheckGround();
    void StartSlide(const engine::RaycastHit& hit, const engine::Vector3& p);
    void StopSlide();

private:
    float Height() const;
    float VerticalSpeed() const;
    bool Ray(const engine::Vector3& from, float length, engine::RaycastHit& hit) const;
};
