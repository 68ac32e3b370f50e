#pragma once
// A limited ball joint between two bodies (the rope chain).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class Rigidbody;
namespace physics {
class SceneWorld;
struct JointRec;
}  // namespace physics

// A ball joint with cone and twist limits between the Rigidbody on this object and connectedBody
// (or a fixed point in the world when there is none). Anchors are local points, scaled by each
// object's world scale. With autoConfigureConnectedAnchor the connected anchor is taken from where
// this body's anchor is when the joint is made, so a joint starts at rest.
class ConeTwistJoint : public Component {
public:
    Handle<Rigidbody> connectedBody;
    Vector3 anchor;
    Vector3 connectedAnchor;  // local to connectedBody, or a world point without one
    bool autoConfigureConnectedAnchor = true;
    Vector3 axis{0, 1, 0};    // twist axis in this object's local space
    float swingSpan1 = 45;    // degrees, about the frame axes perpendicular to the twist axis
    float swingSpan2 = 45;
    float twistSpan = 45;

    template <class V>
    void Fields(V& v) {
        v("connectedBody", connectedBody);
        v("anchor", anchor);
        v("connectedAnchor", connectedAnchor);
        v("autoConfigureConnectedAnchor", autoConfigureConnectedAnchor);
        v("axis", axis);
        v("swingSpan1", swingSpan1);
        v("swingSpan2", swingSpan2);
        v("twistSpan", twistSpan);
    }

    // Takes effect at the next step; nullptr pins the joint to the world.
    void SetConnectedBody(Rigidbody* body);
    // World distance between the two anchors (how far the joint is pulled apart).
    float AnchorError() const;

    void OnEnable() override;
    void OnDisable() override;
    ~ConeTwistJoint() override;

private:
    friend class physics::SceneWorld;
    physics::JointRec* rec = nullptr;
};

}  // namespace engine
