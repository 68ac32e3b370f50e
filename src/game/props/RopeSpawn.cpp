/*
 * Builds a hanging chain once, in Start: it finds the settings, checks the parts, measures the
 * rope and then runs three steps that share the segments list. SpawnSegments must come first
 * because it fills that list; the other two add a Rope to each body and lower the drag near the
 * bottom. GetClosestRopePart later walks the same list and relies on those added Ropes. When Start
 * gives up on bad data the list stays empty and the search finds nothing.
 */
#include "game/props/RopeSpawn.h"

#include <cmath>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/render/MeshRenderer.h"
#include "game/props/Rope.h"

REGISTER_COMPONENT(RopeSpawn);

using engine::Vector3;

namespace {
// A chain longer than this is level data gone wrong; it would only slow the physics down.
constexpr int kMaxSegments = 200;
}  // namespace

void RopeSpawn::Start() {
    engine::Object* self = gameObject();
    const std::string name = engine::Excerpt(self->name);
    // The template is looked up before any segment exists, so it is never one of them.
    templateRope = self->GetComponentInChildren<Rope>();
    if (!templateRope) {
        engine::Log::Error("rope '" + name + "' has no Rope settings among its children; no chain built");
        return;
    }
    Rope* settings = templateRope.Get();
    // Only the mesh is hidden; the template object itself must stay, since the segments name it as
    // their parent rope.
    if (auto* mesh = settings->GetComponent<engine::MeshRenderer>()) mesh->SetEnabled(false);
    // Racers never touch the template: only segments take them.
    if (auto* box = settings->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);

    engine::Object* platform = self->FindChild(kPlatformName);
    engine::Rigidbody* segment = segmentTemplate.Get();
    engine::Object* finish = ropeFinishPosition.Get();
    const float scaleY = segment ? segment->transform().localScale().y : 0.0f;
    // Scale y becomes a divisor in SpawnSegments, so 0 must stop here. The form !(scaleY > 0) also
    // catches NaN, which scaleY <= 0 would let through.
    if (!platform || !segment || !finish || !(scaleY > 0) || !std::isfinite(scaleY)) {
        engine::Log::Error("rope '" + name + "' needs a \"rope_platform\" child, a finish marker and a segment template " +
                           "with a positive scale y; no chain built");
        return;
    }
    // Depth 0 before any jointed body exists, so the chain is built in place instead of teleported.
    Vector3 p = transform().position();
    if (p.z != 0) transform().SetPosition({p.x, p.y, 0});

    // One unit below the platform child, kept in local space; GetStartPosition turns it into world
    // space.
    startLocalPosition = platform->transform().localPosition() + Vector3(0, -1, 0);
    // Halved because scale y is half a segment's length, so dividing one by the other counts whole
    // segments.
    ropeDistance = (finish->transform().localPosition() - startLocalPosition).magnitude() * 0.5f;
    SpawnSegments();
    SetupSegmentRopes();
    SetSegmentDrag();
}

void RopeSpawn::SpawnSegments() {
    engine::Rigidbody* templ = segmentTemplate.Get();
    const float scaleY = templ->transform().localScale().y;
    // A rope 10 long with scale y 0.5 has a ropeDistance of 5 and a ratio of 10. The loop then
    // makes 11 segments, 0 to 10, spaced 1 apart.
    const float ratio = ropeDistance / scaleY;
    // A ratio that is not finite cannot be cast to int; it becomes 0, which still makes one
    // segment.
    int n = std::isfinite(ratio) ? static_cast<int>(ratio) : 0;
    if (n > kMaxSegments - 1) {
        engine::Log::Warning("rope '" + engine::Excerpt(gameObject()->name) + "' would have " + std::to_string(n + 1) +
                             " segments; cut to " + std::to_string(kMaxSegments));
        // n is the highest index, not the count, hence 199 for 200 segments.
        n = kMaxSegments - 1;
    }
    segments.clear();
    engine::Rigidbody* previous = nullptr;
    for (int i = 0; i <= n; ++i) {
        engine::Object* copy = engine::Instantiate(templ->gameObject(), gameObject());
        if (!copy) break;
        copy->name = "RopeSegment" + std::to_string(i);
        copy->transform().SetLocalPosition(startLocalPosition - Vector3(0, 1, 0) * (scaleY * 2 * i));
        auto* rb = copy->GetComponent<engine::Rigidbody>();
        // Every segment is held still until the whole chain is placed and jointed; otherwise the
        // first ones could fall while later ones are still being made.
        rb->SetKinematic(true);
        rb->SetConstraints(engine::RigidbodyConstraints::FreezePositionZ);
        if (auto* joint = copy->GetComponent<engine::ConeTwistJoint>()) {
            if (previous)
                joint->SetConnectedBody(previous);
            else
                joint->SetEnabled(false);  // the top is held kinematically, not by a joint
        }
        // Switched on last, once its place, body and joint are set.
        copy->SetActive(true);
        segments.emplace_back(rb);
        previous = rb;
    }
    // Starts at 1, so the top stays kinematic and carries the rest.
    for (size_t i = 1; i < segments.size(); ++i)
        if (engine::Rigidbody* rb = segments[i].Get()) rb->SetKinematic(false);
    // A single segment stays kinematic: the rope never swings.
    if (segments.size() > 1)
        if (engine::Rigidbody* last = segments.back().Get())
            last->AddForce(Vector3(1, 0, 0) * (ropeDistance * 12), engine::ForceMode::Force);
}

// Settings are copied by value, so changing the template's numbers afterwards does not reach a
// chain already built.
void RopeSpawn::SetupSegmentRopes() {
    Rope* settings = templateRope.Get();
    for (auto& h : segments) {
        engine::Rigidbody* rb = h.Get();
        if (!rb) continue;
        Rope* r = rb->gameObject()->AddComponent<Rope>();
        r->exitForce = settings->GetExitForce();
        r->ropeMultiplier = settings->GetRopeSpeedMultiplier();
        r->exitDirection = settings->GetExitDirection();
        r->SetParentRope(settings);
        // Spawner and body are set directly here, whatever the segment's own Awake found.
        r->SetRopeManager(this);
        r->body = rb;
    }
}

// For 10 segments this gives 7, so the lowest 3 are changed. For 23 it gives 16, the lowest 7;
// from 24 on, 3 x 24 = 72 exceeds 70 and count - 7 keeps it at 7.
int RopeSpawn::FirstDragIndex(int count) { return count * 3 > 70 ? count - 7 : count * 7 / 10; }

void RopeSpawn::SetSegmentDrag() {
    const int count = static_cast<int>(segments.size());
    bool clamped = false;
    for (int i = FirstDragIndex(count); i < count; ++i) {
        engine::Rigidbody* rb = segments[i].Get();
        if (!rb) continue;
        // The cut grows with the index: in a chain of 10, segments 7, 8 and 9 lose 0.7, 0.8 and
        // 0.9.
        float d = rb->drag + i * -0.1f;
        // Negative drag would feed energy into the chain until it flies apart.
        if (d < 0) {
            d = 0;
            // Remembered in a flag, so the chain warns once and not for each segment.
            clamped = true;
        }
        rb->SetDrag(d);
    }
    if (clamped)
        engine::Log::Warning("rope '" + engine::Excerpt(gameObject()->name) +
                             "': the segment template's drag is too low for its length; the lowest segments keep 0");
}

Rope* RopeSpawn::GetClosestRopePart(const Vector3& point) const {
    Rope* best = nullptr;
    float bestDistance = 0;
    // Segments whose body is gone or that carry no Rope are passed over. The distance includes
    // depth.
    for (const auto& h : segments) {
        engine::Rigidbody* rb = h.Get();
        if (!rb) continue;
        Rope* r = rb->GetComponent<Rope>();
        if (!r) continue;
        float d = (rb->transform().position() - point).magnitude();
        if (!best || d < bestDistance) {
            best = r;
            bestDistance = d;
        }
    }
    return best;
}

Vector3 RopeSpawn::GetStartPosition() const { return transform().TransformPoint(startLocalPosition); }

// The marker's local position is read as a point in the spawner's space, which holds for a direct
// child of the spawner. Without a marker the finish equals the start.
Vector3 RopeSpawn::GetFinishPosition() const {
    engine::Object* finish = ropeFinishPosition.Get();
    return transform().TransformPoint(finish ? finish->transform().localPosition() : startLocalPosition);
}
