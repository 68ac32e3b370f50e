/*
 * Registers the joint and forwards its enabling, disabling and error queries to the scene world.
 * The destructor removes a joint that still has a record.
 */
#include "engine/physics/ConeTwistJoint.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/SceneWorld.h"

namespace engine {

REGISTER_COMPONENT(ConeTwistJoint);

void ConeTwistJoint::SetConnectedBody(Rigidbody* body) { connectedBody = Handle<Rigidbody>(body); }

float ConeTwistJoint::AnchorError() const {
    auto* w = physics::SceneWorld::Existing();
    // Without a world the error reads 0, the same as a joint that is perfectly together.
    return w ? w->JointError(this) : 0.0f;
}

void ConeTwistJoint::OnEnable() { physics::SceneWorld::Get().AddJoint(this); }

void ConeTwistJoint::OnDisable() {
    if (auto* w = physics::SceneWorld::Existing()) w->RemoveJoint(this);
}

ConeTwistJoint::~ConeTwistJoint() {
    if (rec)
        if (auto* w = physics::SceneWorld::Existing()) w->RemoveJoint(this);
}

}  // namespace engine
