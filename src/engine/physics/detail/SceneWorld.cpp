/*
 * Keeps Bullet-side records in step with the scene's colliders, bodies and joints, and turns the
 * contacts found into enter, stay and exit callbacks. A fixed-step hook drives Step: sync,
 * simulate, write poses back to transforms, gather touching pairs, compare them with the last
 * step's, deliver. Bodies enter the core as they are registered, while colliders and joints wait
 * for a sync to place them. Transform versions, the epoch counter and structureDirty tell a sync
 * what is stale, so code here that writes a transform must store the new version, or the next sync
 * takes it for an outside move.
 */
#include "engine/physics/detail/SceneWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics {

namespace {

// Solid contacts count while the shapes are at most this far apart; triggers need overlap.
constexpr float kTouchDistance = 0.01f;

std::unique_ptr<SceneWorld>& Instance() {
    static std::unique_ptr<SceneWorld> w;
    return w;
}
int systemId = 0;
bool hooked = false;

// Goes through Existing rather than Get, so ticking alone never creates a world.
void StepHook(float dt) {
    if (!Physics::autoSimulation) return;
    if (SceneWorld* w = SceneWorld::Existing()) w->Step(dt);
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

btTransform PoseOf(const Transform& t) { return btTransform(ToBt(t.rotation().normalized()), ToBt(t.position())); }

// Decides whether a moved collider can keep its Bullet shape. The tolerance is 1e-5, scaled up for
// sizes above 1: 100 and 100.0005 count as equal (limit 0.001), 0.5 and 0.5005 do not. Centre and
// rotation are left out because a change of pose alone needs no new shape.
bool SameDims(const WorldShape& a, const WorldShape& b) {
    auto near = [](float x, float y) { return std::fabs(x - y) <= 1e-5f * std::max(1.0f, std::fabs(x)); };
    return a.kind == b.kind && a.axis == b.axis && near(a.halfExtents.x, b.halfExtents.x) &&
           near(a.halfExtents.y, b.halfExtents.y) && near(a.halfExtents.z, b.halfExtents.z) && near(a.radius, b.radius) &&
           near(a.halfSegment, b.halfSegment);
}

// Origins must lie within 1e-5 of each other and rotations within about 0.16 degrees. The dot
// product is taken as an absolute value because q and -q describe the same rotation.
bool SamePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::fabs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-6f;
}

// BodyRec holds the values after ApplySettings has clamped them, so the same clamps are repeated
// here. Compared raw, a drag of -1 would differ from the stored 0 at each step and the body would
// be applied again, which also throws away the contact search kept from the last step.
bool SameSettings(const BodySettings& s, const BodyRec& b) {
    return std::max(s.mass, 1e-7f) == b.mass && s.useGravity == b.useGravity && s.kinematic == b.kinematic &&
           std::max(s.drag, 0.0f) == b.drag && std::max(s.angularDrag, 0.0f) == b.angularDrag &&
           s.constraints == b.constraints && s.continuous == b.continuous;
}

bool Live(const Collider* c) { return c && c->isActiveAndEnabled(); }

uint64_t TransformChangeCount() { return Transform::ChangeCount(); }

}  // namespace

SceneWorld& SceneWorld::Get() {
    if (!hooked) {
        hooked = true;
        systemId = Engine::AddSystem(Phase::FixedStep, StepHook);
        Engine::OnReset([] {
            Instance().reset();
            Physics::ResetSettings();
            // Keep stepping after a reset that also clears the engine's systems.
            Engine::RemoveSystem(systemId);
            systemId = Engine::AddSystem(Phase::FixedStep, StepHook);
        });
    }
    auto& w = Instance();
    if (!w) w = std::make_unique<SceneWorld>();
    return *w;
}

SceneWorld* SceneWorld::Existing() { return Instance().get(); }

// Contacts are read from the manifolds after the core has stepped, so the core has to search again
// once bodies have moved.
SceneWorld::SceneWorld() : core(std::make_unique<WorldCore>()) { core->contactsAfterStep = true; }

// Joints go first because their constraints point at the rigid bodies, then colliders, which may
// be children of a body's compound, then bodies. The rec pointers in the components are cleared so
// that none is left pointing at a freed record. The core is the last member and so is destroyed
// before the record lists.
SceneWorld::~SceneWorld() {
    for (auto& j : joints) {
        TearDownJoint(*j);
        j->comp->rec = nullptr;
    }
    for (auto& r : colliders) {
        core->RemoveCollider(*r);
        r->comp->rec = nullptr;
    }
    for (auto& b : bodies) {
        core->RemoveBody(*b);
        b->comp->rec = nullptr;
    }
}

// ---- registration ----

void SceneWorld::AddCollider(Collider* c) {
    if (c->rec) return;
    auto r = std::make_unique<ColliderRec>();
    r->comp = c;
    r->xf = &c->transform();
    r->order = c->serial;
    r->core = core.get();
    c->rec = r.get();
    colliders.push_back(std::move(r));  // placed in the world at the next sync
    structureDirty = true;
}

void SceneWorld::RemoveCollider(Collider* c) {
    ColliderRec* r = c->rec;
    if (!r) return;
    // The record has to leave the core while it still exists, and the collider's pairs go with it:
    // they hold raw pointers that the next DiffContacts would follow. A removed collider therefore
    // gets no exit event.
    core->RemoveCollider(*r);
    PurgePairs(c);
    c->rec = nullptr;
    colliders.erase(std::find_if(colliders.begin(), colliders.end(), [r](auto& p) { return p.get() == r; }));
}

void SceneWorld::AddBody(Rigidbody* rb) {
    if (rb->rec) return;
    auto b = std::make_unique<BodyRec>();
    b->comp = rb;
    rb->rec = b.get();
    Transform& t = rb->transform();
    core->InsertBody(*b, PoseOf(t), SettingsOf(*b));
    b->version = t.WorldVersion();
    // Velocities come after InsertBody, whose call to ApplySettings zeroes them.
    core->SetVelocity(*b, rb->storedVelocity);
    core->SetAngularVelocity(*b, rb->storedAngularVelocity);
    bodies.push_back(std::move(b));
    ++epoch;  // colliders below re-attach at the next sync
    structureDirty = true;
}

void SceneWorld::RemoveBody(Rigidbody* rb) {
    BodyRec* b = rb->rec;
    if (!b) return;
    // A constraint must not outlive the rigid body it refers to. The JointRec itself stays, and
    // SyncJoint rebuilds the constraint once the bodies it needs are in the world again.
    for (auto& j : joints)
        if (j->a == b || j->b == b) TearDownJoint(*j);
    rb->storedVelocity = FromBt(b->rb->getLinearVelocity());
    rb->storedAngularVelocity = FromBt(b->rb->getAngularVelocity());
    core->RemoveBody(*b);  // its colliders wait, out of the world, for the next sync
    rb->rec = nullptr;
    bodies.erase(std::find_if(bodies.begin(), bodies.end(), [b](auto& p) { return p.get() == b; }));
    ++epoch;
    structureDirty = true;
}

void SceneWorld::AddJoint(ConeTwistJoint* j) {
    if (j->rec) return;
    auto r = std::make_unique<JointRec>();
    r->comp = j;
    j->rec = r.get();
    joints.push_back(std::move(r));
}

void SceneWorld::RemoveJoint(ConeTwistJoint* j) {
    JointRec* r = j->rec;
    if (!r) return;
    TearDownJoint(*r);
    j->rec = nullptr;
    joints.erase(std::find_if(joints.begin(), joints.end(), [r](auto& p) { return p.get() == r; }));
}

void SceneWorld::ApplyBody(Rigidbody* rb) {
    if (BodyRec* b = rb->rec) {
        BodySettings s = SettingsOf(*b);
        if (!SameSettings(s, *b)) core->ApplySettings(*b, s);
    }
}

void SceneWorld::TeleportBody(Rigidbody* rb, const Vector3& position, const Quaternion& rotation) {
    if (!Finite(position) || !Finite(rotation)) {
        Log::Error("Rigidbody on '" + rb->gameObject()->name + "': position or rotation is not a number; not moved");
        return;
    }
    // The transform is written even when the body is not registered. Storing the version below
    // keeps the next sync from teleporting the body a second time.
    Transform& t = rb->transform();
    t.SetPosition(position);
    t.SetRotation(rotation);
    if (BodyRec* b = rb->rec) {
        core->TeleportBody(*b, PoseOf(t));
        b->version = t.WorldVersion();
    }
}

BodySettings SceneWorld::SettingsOf(BodyRec& b) {
    Rigidbody* rb = b.comp;
    BodySettings s{rb->mass, rb->useGravity, rb->isKinematic, rb->drag, rb->angularDrag, rb->constraints,
                   rb->collisionDetectionMode == CollisionDetectionMode::Continuous};
    // The negated comparison is also true for NaN, so that counts as bad along with zero and
    // negative values.
    bool badMass = !(rb->mass > 0) || !std::isfinite(rb->mass);
    bool badDrag = !(rb->drag >= 0) || !(rb->angularDrag >= 0);
    if ((badMass || badDrag) && !b.warned) {
        b.warned = true;
        if (badMass)
            Log::Warning("Rigidbody on '" + rb->gameObject()->name + "': mass " + FormatFloat(rb->mass) +
                         " must be above 0; using 1e-07");
        if (badDrag)
            Log::Warning("Rigidbody on '" + rb->gameObject()->name + "': negative drag is treated as 0");
    }
    if (badMass) s.mass = 1e-7f;
    if (!std::isfinite(s.drag)) s.drag = 0;
    if (!std::isfinite(s.angularDrag)) s.angularDrag = 0;
    return s;
}

// ---- sync ----

BodyRec* SceneWorld::ResolveBody(const Collider* c) const {
    // Walks from the collider's own object up through its parents, so the nearest registered body
    // wins. A Rigidbody without a record in the world is passed over, and the collider goes to a
    // body further up or, with none left, becomes static.
    for (const Object* o = c->gameObject(); o; o = o->parent())
        for (auto& comp : o->Components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->rec && rb->rec->inWorld) return rb->rec;
    return nullptr;
}

void SceneWorld::Sync(bool fields) {
    // The global change counter lets a query skip the whole walk when no transform was written and
    // nothing was added since the last sync.
    uint64_t now = TransformChangeCount();
    bool moved = now != lastChange;
    lastChange = now;
    if (!fields && !moved && !structureDirty) return;
    structureDirty = false;
    // Bodies first: attached colliders are placed relative to them.
    for (auto& b : bodies) SyncBody(*b, fields);
    for (auto& r : colliders) SyncCollider(*r, fields);
    if (fields)
        for (auto& j : joints) SyncJoint(*j);
}

void SceneWorld::SyncBody(BodyRec& b, bool fields) {
    if (fields) {
        BodySettings s = SettingsOf(b);
        if (!SameSettings(s, b)) core->ApplySettings(b, s);
    }
    Transform& t = b.comp->transform();
    uint64_t v = t.WorldVersion();
    if (v == b.version) return;
    // Stored before the check below, so a transform that is not a number is logged once per write
    // and not at each sync.
    b.version = v;
    Vector3 p = t.position();
    Quaternion q = t.rotation();
    if (!Finite(p) || !Finite(q)) {
        Log::Error("Rigidbody on '" + b.comp->gameObject()->name + "': transform is not a number; body not moved");
        return;
    }
    core->TeleportBody(b, PoseOf(t));
}

// Does the least work that fits the change: nothing, a new placement, or a rebuild. A rebuild is
// needed when the collider is out of the world, its fields or its body changed, or its size did; a
// plain move keeps the Bullet shape.
void SceneWorld::SyncCollider(ColliderRec& r, bool fields) {
    uint64_t v = r.xf->WorldVersion();
    if (!fields && r.inWorld && v == r.version && r.epoch == epoch) return;
    Collider* c = r.comp;
    const Object* o = c->gameObject();
    ShapeParams p = c->Params();
    bool fieldsChanged = !(p == r.params) || c->isTrigger != r.isTrigger ||
                         std::max(0.0f, c->friction) != r.friction || o->layer != r.authoredLayer;
    BodyRec* want = r.attached;
    if (!r.inWorld || r.epoch != epoch || v != r.version) want = ResolveBody(c);
    if (!r.inWorld || want != r.attached || fieldsChanged) {
        RebuildCollider(r, want, p, v);
        return;
    }
    if (v == r.version) return;
    r.version = v;
    WorldShape ws = MakeWorldShape(p, o->transform());
    if (!SameDims(ws, r.shape)) {
        RebuildCollider(r, want, p, v);
        return;
    }
    r.shape = ws;
    // For an attached collider what counts is its pose relative to the body, which SyncBody has
    // already brought up to date. If the body goes from x 0 to 5 and the collider from 1 to 6,
    // local is 1 both times and nothing is placed again.
    if (r.attached) {
        btTransform local = r.attached->rb->getWorldTransform().inverse() * WorldCore::ShapePose(ws);
        if (SamePose(local, r.local)) return;
        r.local = local;
    }
    core->PlaceCollider(r);
}

void SceneWorld::RebuildCollider(ColliderRec& r, BodyRec* attachTo, const ShapeParams& p, uint64_t version) {
    Collider* c = r.comp;
    const Object* o = c->gameObject();
    // Has to run first: RemoveCollider finds the Bullet object or compound slot through the old
    // attachment, which the lines below overwrite.
    core->RemoveCollider(r);
    r.params = p;
    r.isTrigger = c->isTrigger;
    r.friction = std::max(0.0f, c->friction);
    // authoredLayer keeps the number as written and layer the one used. For layer 40 they are 40
    // and 0; comparing against authoredLayer stops SyncCollider from rebuilding the collider at
    // each step.
    r.layer = r.authoredLayer = o->layer;
    if (o->layer < 0 || o->layer > 31) {
        Log::Warning("Collider on '" + o->name + "': layer " + std::to_string(o->layer) + " is outside 0..31; using 0");
        r.layer = 0;
    }
    r.version = version;
    r.epoch = epoch;
    r.attached = attachTo;
    r.shape = MakeWorldShape(p, o->transform());
    if (!Finite(r.shape.center) || !Finite(r.shape.rotation)) {
        // The collider stays out of the world, so later syncs try again; warned keeps the retries
        // from logging until a rebuild succeeds.
        if (!r.warned) Log::Error("Collider on '" + o->name + "': transform is not a number; left out of the world");
        r.warned = true;
        r.attached = nullptr;
        return;
    }
    r.warned = false;
    r.btShape = WorldCore::MakeShape(r.shape);
    if (attachTo) r.local = attachTo->rb->getWorldTransform().inverse() * WorldCore::ShapePose(r.shape);
    core->InsertCollider(r);
}

// ---- joints ----

void SceneWorld::SyncJoint(JointRec& j) {
    ConeTwistJoint* c = j.comp;
    Rigidbody* rbA = c->GetComponent<Rigidbody>();
    if (!rbA) {
        if (!j.warned) {
            j.warned = true;
            Log::Error("ConeTwistJoint on '" + c->gameObject()->name + "' needs a Rigidbody on the same object");
        }
        if (j.constraint) TearDownJoint(j);
        return;
    }
    BodyRec* a = rbA->rec && rbA->rec->inWorld ? rbA->rec : nullptr;
    Rigidbody* rbB = c->connectedBody.Get();
    BodyRec* b = rbB && rbB->rec && rbB->rec->inWorld ? rbB->rec : nullptr;
    if (j.constraint) {
        // Compares the component with what the constraint was built from. connected is kept apart
        // from b because a null b has two causes: no connected body, or one that is not
        // registered. The connected anchor is skipped in automatic mode, since BuildJoint writes
        // that field itself.
        bool changed = j.a != a || j.b != b || j.connected != static_cast<const void*>(rbB) || j.anchor != c->anchor ||
                       j.axis != c->axis || j.swing1 != c->swingSpan1 || j.swing2 != c->swingSpan2 ||
                       j.twist != c->twistSpan || j.autoAnchor != c->autoConfigureConnectedAnchor ||
                       (!c->autoConfigureConnectedAnchor && j.connectedAnchor != c->connectedAnchor);
        if (!changed) return;
        TearDownJoint(j);
    }
    // A connected body that is set but not registered must not turn into a joint to the world, so
    // nothing is built until it arrives. A body joined to itself is not built either.
    if (a && (!rbB || b) && rbA != rbB) BuildJoint(j, a, b);
}

// Finds the joint's frame in world space from body a and expresses the same frame relative to b,
// so the pose at build time is the joint's rest orientation. Bullet bodies carry no scale, so
// local anchors are multiplied by it: anchor (0, 1, 0) at scale 2 becomes (0, 2, 0).
void SceneWorld::BuildJoint(JointRec& j, BodyRec* a, BodyRec* b) {
    ConeTwistJoint* c = j.comp;
    Transform& ta = a->comp->transform();
    Vector3 axis = c->axis.normalized();
    if (axis.sqrMagnitude() == 0) axis = Vector3::up();
    // Bullet twists about the frame's x axis.
    btTransform frameA(ToBt(Quaternion::FromToRotation(Vector3::right(), axis)),
                       ToBt(Vector3::Scale(c->anchor, ta.lossyScale())));
    btTransform worldFrame = a->rb->getWorldTransform() * frameA;
    btTransform frameB;
    if (b) {
        Transform& tb = b->comp->transform();
        if (c->autoConfigureConnectedAnchor) c->connectedAnchor = tb.InverseTransformPoint(FromBt(worldFrame.getOrigin()));
        btQuaternion rotB = b->rb->getWorldTransform().getRotation().inverse() * worldFrame.getRotation();
        frameB = btTransform(rotB, ToBt(Vector3::Scale(c->connectedAnchor, tb.lossyScale())));
        j.constraint = std::make_unique<btConeTwistConstraint>(*a->rb, *b->rb, frameA, frameB);
    } else {
        // With no connected body the other end is Bullet's fixed body at the origin, so
        // connectedAnchor is a world position.
        if (c->autoConfigureConnectedAnchor) c->connectedAnchor = FromBt(worldFrame.getOrigin());
        frameB = btTransform(worldFrame.getRotation(), ToBt(c->connectedAnchor));
        j.constraint = std::make_unique<btConeTwistConstraint>(*a->rb, btTypedConstraint::getFixedBody(), frameA, frameB);
    }
    j.constraint->setLimit(c->swingSpan1 * Mathf::Deg2Rad, c->swingSpan2 * Mathf::Deg2Rad, c->twistSpan * Mathf::Deg2Rad);
    core->World().addConstraint(j.constraint.get(), b != nullptr);  // linked bodies do not collide
    j.a = a;
    j.b = b;
    j.frameA = frameA;
    j.frameB = frameB;
    j.connected = b ? static_cast<const void*>(b->comp) : nullptr;
    j.anchor = c->anchor;
    j.connectedAnchor = c->connectedAnchor;
    j.axis = c->axis;
    j.swing1 = c->swingSpan1;
    j.swing2 = c->swingSpan2;
    j.twist = c->twistSpan;
    j.autoAnchor = c->autoConfigureConnectedAnchor;
}

void SceneWorld::TearDownJoint(JointRec& j) {
    if (!j.constraint) return;
    core->World().removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.a = j.b = nullptr;
}

float SceneWorld::JointError(const ConeTwistJoint* c) const {
    const JointRec* j = c->rec;
    if (!j || !j->constraint) return 0;
    btVector3 pa = j->a->rb->getWorldTransform() * j->frameA.getOrigin();
    btVector3 pb = j->b ? j->b->rb->getWorldTransform() * j->frameB.getOrigin() : j->frameB.getOrigin();
    return (pa - pb).length();
}

// ---- stepping ----

void SceneWorld::Step(float dt) {
    // Callbacks run inside Deliver while stepping is still true, so a handler that asks for a step
    // is refused. A nested step would rewrite the events and receivers lists being walked.
    if (stepping) {
        Log::Error("Physics: a step was asked for during a step; ignored");
        return;
    }
    if (!(dt > 0) || !std::isfinite(dt)) {
        Log::Warning("Physics: step of " + FormatFloat(dt) + " s ignored");
        return;
    }
    stepping = true;
    Sync(true);
    core->gravity = Physics::gravity;
    core->Step(dt);
    ++steps;
    WriteBack();
    lastChange = TransformChangeCount();  // our own writes need no sync; handlers' writes will
    GatherContacts();
    DiffContacts();
    Deliver();
    stepping = false;
}

void SceneWorld::WriteBack() {
    for (auto& b : bodies) {
        if (b->kinematic && !b->moved) continue;
        b->moved = false;
        Transform& t = b->comp->transform();
        const btTransform& w = b->rb->getWorldTransform();
        t.SetPosition(FromBt(w.getOrigin()));
        t.SetRotation(FromBt(w.getRotation()));
        // Without this the next SyncBody would take the simulated pose for a move by code and
        // teleport the body.
        b->version = t.WorldVersion();
        // Colliders riding on the body moved with it, not by code.
        for (ColliderRec* r : b->solids) r->version = r->comp->transform().WorldVersion();
        for (ColliderRec* r : b->triggers) r->version = r->comp->transform().WorldVersion();
    }
}

// ---- contacts ----

void SceneWorld::GatherContacts() {
    current.clear();
    btCollisionDispatcher& d = core->Dispatcher();
    int n = d.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        int count = m->getNumContacts();
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            ColliderRec* r0 = WorldCore::ColliderOf(m->getBody0(), pt.m_index0);
            ColliderRec* r1 = WorldCore::ColliderOf(m->getBody1(), pt.m_index1);
            if (!r0 || !r1 || r0 == r1 || !r0->comp || !r1->comp) continue;
            bool trigger = r0->isTrigger || r1->isTrigger;
            // Distance is negative when shapes overlap. A gap of 0.005 counts for solid shapes and
            // not for triggers.
            if (pt.getDistance() > (trigger ? 0.0f : kTouchDistance)) continue;
            if (!Live(r0->comp) || !Live(r1->comp)) continue;
            bool firstLow = r0->order < r1->order;
            ColliderRec* ra = firstLow ? r0 : r1;
            ColliderRec* rb = firstLow ? r1 : r0;
            Pair p;
            p.lo = ra->order;
            p.hi = rb->order;
            p.trigger = trigger;
            p.a = ra->comp;
            p.b = rb->comp;
            p.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal points from body1 to body0.
            Vector3 n01 = FromBt(pt.m_normalWorldOnB);
            // Bullet's order of the two bodies is independent of creation order, while a is the
            // side with the lower order. If r0 has order 7 and r1 order 3, a is r1, and the normal
            // is flipped to point towards it.
            p.normal = firstLow ? n01 : -n01;
            // The solver has already changed the approach speed by now, so the velocities saved
            // before the step are used. A collider without a body counts as standing still.
            Vector3 va = ra->attached ? FromBt(ra->attached->preVelocity) : Vector3();
            Vector3 vb = rb->attached ? FromBt(rb->attached->preVelocity) : Vector3();
            p.relativeVelocity = vb - va;
            current.push_back(p);
        }
    }
    // Bullet may keep several points per pair. The stable sort holds them in gathering order, so
    // unique keeps the first point found, and DiffContacts relies on the sorted result.
    std::stable_sort(current.begin(), current.end());
    current.erase(std::unique(current.begin(), current.end(), [](const Pair& x, const Pair& y) { return x.SameKey(y); }),
                  current.end());
}

// Merges two lists sorted by the same key: a pair in previous alone has ended, one in current
// alone is new, one in both continues. With previous (1,2), (1,5) and current (1,2), (2,3), the
// pair (1,5) exits and (2,3) enters. The trigger flag is part of the key, so a collider switched
// to a trigger gives an exit of one kind and an enter of the other.
void SceneWorld::DiffContacts() {
    events.clear();
    receivers.clear();
    auto add = [&](EventKind k, const Pair& p) {
        Event e{k, Handle<Collider>(p.a), Handle<Collider>(p.b), p};
        e.receiversA = receivers.size();
        CollectReceivers(p.a);
        e.receiversB = receivers.size();
        CollectReceivers(p.b);
        e.receiversEnd = receivers.size();
        events.push_back(std::move(e));
    };
    size_t i = 0, j = 0;
    while (i < previous.size() || j < current.size()) {
        bool takePrev = j >= current.size() || (i < previous.size() && previous[i] < current[j]);
        bool takeCur = i >= previous.size() || (j < current.size() && current[j] < previous[i]);
        if (takePrev) {
            const Pair& p = previous[i++];
            // Nothing is reported for a side that was deactivated or destroyed.
            if (Live(p.a) && Live(p.b)) add(p.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, p);
        } else if (takeCur) {
            const Pair& p = current[j++];
            add(p.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, p);
        } else {
            const Pair& p = current[j++];
            ++i;
            if (p.trigger) add(EventKind::TriggerStay, p);
        }
    }
    // Done before Deliver, so that when a handler removes a collider, PurgePairs takes its pairs
    // out of the list the next step compares against.
    previous.swap(current);
}

// Components of the collider's own object come first, then those of its body's object; the check
// keeps a shared object from being notified twice.
void SceneWorld::CollectReceivers(Collider* c) {
    Object* o = c->gameObject();
    for (auto& comp : o->Components()) receivers.emplace_back(comp.get());
    Rigidbody* rb = c->attachedRigidbody();
    if (rb && rb->gameObject() != o)
        for (auto& comp : rb->gameObject()->Components()) receivers.emplace_back(comp.get());
}

void SceneWorld::Deliver() {
    for (size_t e = 0; e < events.size(); ++e) {
        const Event& ev = events[e];
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? ev.a.Get() : ev.b.Get();
            Collider* other = side == 0 ? ev.b.Get() : ev.a.Get();
            if (!self || !other) break;
            size_t from = side == 0 ? ev.receiversA : ev.receiversB;
            size_t to = side == 0 ? ev.receiversB : ev.receiversEnd;
            Collision col;
            if (ev.kind == EventKind::CollisionEnter || ev.kind == EventKind::CollisionExit) {
                col.collider = other;
                col.rigidbody = other->attachedRigidbody();
                col.gameObject = other->gameObject();
                if (ev.kind == EventKind::CollisionEnter) {
                    col.point = ev.pair.point;
                    // Both vectors are stored from a's view. For side b they are negated, so each
                    // side gets a normal pointing at itself and the other's velocity minus its
                    // own.
                    col.normal = side == 0 ? ev.pair.normal : -ev.pair.normal;
                    col.relativeVelocity = side == 0 ? ev.pair.relativeVelocity : -ev.pair.relativeVelocity;
                }
            }
            for (size_t k = from; k < to; ++k) {
                Component* c = receivers[k].Get();
                // An earlier handler may have disabled or destroyed this receiver, or destroyed
                // one of the colliders, so both are checked again before each call.
                if (!c || !c->isActiveAndEnabled()) continue;
                if (!ev.a.Get() || !ev.b.Get()) break;
                switch (ev.kind) {
                    case EventKind::TriggerEnter: c->OnTriggerEnter(other); break;
                    case EventKind::TriggerStay: c->OnTriggerStay(other); break;
                    case EventKind::TriggerExit: c->OnTriggerExit(other); break;
                    case EventKind::CollisionEnter: c->OnCollisionEnter(col); break;
                    case EventKind::CollisionExit: c->OnCollisionExit(col); break;
                }
            }
        }
    }
}

void SceneWorld::PurgePairs(const Collider* c) {
    auto involves = [c](const Pair& p) { return p.a == c || p.b == c; };
    previous.erase(std::remove_if(previous.begin(), previous.end(), involves), previous.end());
    current.erase(std::remove_if(current.begin(), current.end(), involves), current.end());
}

}  // namespace engine::physics
