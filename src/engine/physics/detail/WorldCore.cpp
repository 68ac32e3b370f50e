/*
 * Runs the Bullet world behind the physics layer: it builds shapes and objects from records,
 * filters pairs by layer, steps bodies and answers rays, box casts and overlaps. A body's solid
 * colliders become children of its compound shape, while triggers and unattached colliders get
 * objects of their own; user pointers lead from Bullet back to the records. Methods that insert,
 * remove or move things call Touch, which drops the contact search and the ray result kept from
 * before. Step feeds in queued forces, lets Bullet integrate, sweeps continuous bodies and then,
 * if asked, searches contacts for the final poses.
 */
#include "engine/physics/detail/WorldCore.h"

#include "engine/physics/detail/CapsuleBoxAlgorithm.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine::physics {

namespace {

// Thinnest box Bullet gets for a query; zero-width query boxes are widened to this.
constexpr float kThinHalf = 0.002f;
constexpr float kMinHalf = 1e-3f;
// Continuous collision ignores hits the motion only grazes or leaves, and backs off this far from a hit.
constexpr float kCcdGraze = 0.01f;
constexpr float kCcdBackoff = 0.005f;
// As a share of the step's motion: an approach below this fraction is left to the solver. For a
// motion of length 1 the limit is 0.15, an angle of about 8.6 degrees to the surface; below a
// length of about 0.067, kCcdGraze is the larger limit.
constexpr float kCcdShallow = 0.15f;
// A body whose speed changed by more than this since the last contact search gets a new one.
constexpr float kFreshSpeed = 1.0f;
// Caps query distances, so an infinite maxDistance still gives a finite end point for the ray or
// sweep.
constexpr float kMaxReach = 1e5f;

bool Exact(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// User pointers pass through void, so they must be read back as the type they were stored as:
// Entry for collision objects, ColliderRec for shapes. An object without one, such as the probe in
// Overlap, gives null.
Entry* EntryOf(const btCollisionObject* o) { return o ? static_cast<Entry*>(o->getUserPointer()) : nullptr; }

bool Passes(const ColliderRec* r, int layerMask, bool triggers) {
    return r && (layerMask & (1 << r->layer)) != 0 && (triggers || !r->isTrigger);
}

// Whether any collider the object carries could pass a query's filter, so that the narrow phase
// is never run for objects the query would throw away (a probe inside its own racer, above all).
bool MayPass(const btCollisionObject* o, int layerMask, bool triggers, const std::vector<ColliderRec*>* skip) {
    Entry* e = EntryOf(o);
    if (!e) return false;
    auto wanted = [&](ColliderRec* r) {
        return Passes(r, layerMask, triggers) && (!skip || std::find(skip->begin(), skip->end(), r) == skip->end());
    };
    if (!e->isBody) return wanted(static_cast<ColliderRec*>(e));
    for (ColliderRec* r : static_cast<BodyRec*>(e)->solids)
        if (wanted(r)) return true;
    return false;
}

// Asked when the broadphase is about to form a pair. Pairs already formed are not asked about
// again, which is why a change of layers or of kinematic state has to go through Refilter.
class LayerFilter : public btOverlapFilterCallback {
public:
    explicit LayerFilter(const WorldCore* c) : core(c) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        Entry* a = EntryOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        Entry* b = EntryOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        return a && b && core->PairAllowed(*a, *b);
    }

private:
    const WorldCore* core;
};

// A body's colliders can sit on objects of different layers: test each child pair.
bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
    // The callback is global, so shapes without a record, such as query probes, and shapes from
    // two different worlds are let through; the layer matrix applies within one world.
    auto* a = static_cast<const ColliderRec*>(s0->getUserPointer());
    auto* b = static_cast<const ColliderRec*>(s1->getUserPointer());
    if (!a || !b || a->core != b->core || !a->core) return true;
    return a->core->LayersCollide(a->layer, b->layer);
}

// Friction combines by average; nothing bounces.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    // Replaces Bullet's default product of the two values: 0.6 against 0.2 gives 0.4, not 0.12.
    // Bullet makes this call only if one of the objects has the custom material flag, which is set
    // for friction above 0; with both at 0 the product and the average agree.
    cp.m_combinedFriction = 0.5f * (w0->getCollisionObject()->getFriction() + w1->getCollisionObject()->getFriction());
    cp.m_combinedRestitution = 0;
    return true;
}

class ProxyCollector : public btBroadphaseRayCallback {
public:
    ProxyCollector(const btVector3& dir, float length, std::vector<const btCollisionObject*>& out) : hits(out) {
        for (int i = 0; i < 3; ++i) {
            // The broadphase tests boxes by multiplying with the inverse direction, so an axis the
            // ray does not move along gets a huge value in place of a division by zero. dir must
            // be unit length for m_lambda_max to be a distance.
            m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = length;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        hits.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

private:
    std::vector<const btCollisionObject*>& hits;
};

// Picks the hits that should stop a continuous body. Returning m_closestHitFraction unchanged
// drops a hit without shortening the sweep, so colliders behind it can still be found.
class SweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
public:
    SweepCallback(WorldCore* c, const BodyRec* b, const btVector3& m, int l)
        : ClosestConvexResultCallback(btVector3(0, 0, 0), m), core(c), self(b), motion(m), layer(l) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        Entry* e = EntryOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return e && !e->trigger && e->body != self && core->PairAllowed(*self, *e);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A contact that exists at the start of the step is the solver's; here only new impacts count.
        // Nor does sliding along a surface: a hit at a shallow angle is the solver's next step.
        if (r.m_hitFraction <= 1e-4f || n.dot(motion) >= -std::max(kCcdGraze, kCcdShallow * motion.length()))
            return m_closestHitFraction;
        if (ColliderRec* rec = WorldCore::ColliderOf(r.m_hitCollisionObject, -1)) {
            // A join between boxes is no obstacle: only the uncovered faces around it are.
            if (core->OnCoveredFace(*rec, r.m_hitPointLocal, layer)) return m_closestHitFraction;
            // On a face the face's own normal, not the cast's estimate: a tilt would lift the body.
            btVector3 face;
            if (WorldCore::FaceNormalAt(*rec, r.m_hitPointLocal, face)) {
                r.m_hitNormalLocal = face;
                return ClosestConvexResultCallback::addSingleResult(r, true);
            }
        }
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }

private:
    WorldCore* core;
    const BodyRec* self;
    btVector3 motion;
    int layer;
};

class CastCallback : public btCollisionWorld::ClosestConvexResultCallback {
public:
    CastCallback(int mask, bool trig, const std::vector<ColliderRec*>& skip)
        : ClosestConvexResultCallback(btVector3(0, 0, 0), btVector3(0, 0, 0)), layerMask(mask), triggers(trig),
          startInside(skip) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return MayPass(static_cast<btCollisionObject*>(proxy->m_clientObject), layerMask, triggers, &startInside);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // For a compound, Bullet puts the child index in m_triangleIndex; without shape info, -1
        // lets ColliderOf decide by the object alone.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRec* rec = WorldCore::ColliderOf(r.m_hitCollisionObject, child);
        if (!Passes(rec, layerMask, triggers)) return m_closestHitFraction;
        if (std::find(startInside.begin(), startInside.end(), rec) != startInside.end()) return m_closestHitFraction;
        // Bullet reports a hit only if it is closer than the closest so far, so the last one
        // accepted is the nearest.
        hit = rec;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    ColliderRec* hit = nullptr;

private:
    int layerMask;
    bool triggers;
    const std::vector<ColliderRec*>& startInside;
};

class OverlapCallback : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCallback(const btCollisionObject* p, int mask, bool trig, std::vector<ColliderRec*>& o)
        : probe(p), layerMask(mask), triggers(trig), out(o) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return MayPass(static_cast<btCollisionObject*>(proxy->m_clientObject), layerMask, triggers, nullptr);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > 0) return 0;
        bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObjectWrapper* other = firstIsProbe ? w1 : w0;
        // The probe can be on either side. The other side's child index comes from its wrapper, or
        // from the index given to the callback when the wrapper has none.
        int child = other->m_index >= 0 ? other->m_index : (firstIsProbe ? index1 : index0);
        ColliderRec* rec = WorldCore::ColliderOf(other->getCollisionObject(), child);
        if (Passes(rec, layerMask, triggers) && std::find(out.begin(), out.end(), rec) == out.end()) out.push_back(rec);
        return 0;
    }

private:
    const btCollisionObject* probe;
    int layerMask;
    bool triggers;
    std::vector<ColliderRec*>& out;
};

// Solid box formula, mass / 12 times the sum of the squares of the two full lengths across each
// axis. Mass 12 with half extents of 0.5 gives lengths of 1 and an inertia of (2, 2, 2).
btVector3 BoxInertia(float mass, const btVector3& half) {
    btVector3 l = half * 2.0f;
    return btVector3(l.y() * l.y() + l.z() * l.z(), l.x() * l.x() + l.z() * l.z(), l.x() * l.x() + l.y() * l.y()) *
           (mass / 12.0f);
}

float SmallestExtent(const WorldShape& s) {
    if (s.kind == ShapeKind::Box) return std::min(s.halfExtents.x, std::min(s.halfExtents.y, s.halfExtents.z));
    return s.radius;
}

// A body's round colliders report bounds grown by how far the body may move in a step, so the
// compound's per-child bounds test lets the contact be found before the shapes meet.
template <class Base>
class Padded : public Base {
public:
    using Base::Base;
    void getAabb(const btTransform& t, btVector3& lo, btVector3& hi) const override {
        Base::getAabb(t, lo, hi);
        auto* r = static_cast<const ColliderRec*>(this->getUserPointer());
        btScalar pad = r ? r->pad : 0;
        lo -= btVector3(pad, pad, pad);
        hi += btVector3(pad, pad, pad);
    }
};

// Returns null for a box, and InsertCollider then keeps the shape it has. Bullet's capsule height
// runs between the centres of the caps: radius 0.5 and halfSegment 1 give h of 2 and a total
// length of 3. A capsule with no segment is a sphere.
std::unique_ptr<btCollisionShape> MakePadded(const WorldShape& s) {
    float r = std::max(s.radius, kMinHalf);
    float h = 2.0f * s.halfSegment;
    if (s.kind == ShapeKind::Sphere || (s.kind == ShapeKind::Capsule && h <= 0))
        return std::make_unique<Padded<btSphereShape>>(r);
    if (s.kind != ShapeKind::Capsule) return nullptr;
    if (s.axis == 0) return std::make_unique<Padded<btCapsuleShapeX>>(r, h);
    if (s.axis == 2) return std::make_unique<Padded<btCapsuleShapeZ>>(r, h);
    return std::make_unique<Padded<btCapsuleShape>>(r, h);
}

// Skips the contact search at the start of a step when the one run at the end of the last step still
// describes the world: same poses, same pairs, so the same contacts.
class SteppedWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void performDiscreteCollisionDetection() override {
        // The flag is good for one step: it is used up here, and Touch clears it earlier if
        // something changes in between.
        if (contactsFresh) {
            contactsFresh = false;
            return;
        }
        Detect();
    }
    // The contact search, with each moving body's bounds stretched over the step ahead, so a pair
    // exists (and a contact can be kept ahead of it) before the body reaches what it will touch.
    void Detect() {
        // Order matters: bounds first, then the pairs that follow from them, then the contacts of
        // those pairs. The time step is the one Bullet last stored, so the search after a step
        // looks ahead by the same length.
        core->UpdateMovingBounds(getDispatchInfo().m_timeStep);
        computeOverlappingPairs();
        m_dispatcher1->dispatchAllCollisionPairs(m_broadphasePairCache->getOverlappingPairCache(), getDispatchInfo(),
                                                 m_dispatcher1);
    }
    WorldCore* core = nullptr;
    bool contactsFresh = false;
};

SteppedWorld& Stepped(btDiscreteDynamicsWorld& w) { return static_cast<SteppedWorld&>(w); }

class StaticBoxProbe : public btBroadphaseAabbCallback {
public:
    StaticBoxProbe(const WorldCore* c, const btVector3& point, const ColliderRec* s, int l, float in)
        : core(c), p(point), self(s), layer(l), inset(in) {}
    // Tests whether the point lies inside an unattached box collider that the given layer collides
    // with. The inset shrinks the box so that points on its skin do not count: with a half extent
    // of 1 and an inset of 0.005, 0.99 is inside and 0.998 is not.
    bool process(const btBroadphaseProxy* proxy) override {
        Entry* e = EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!e || e->isBody || e->trigger || e->body) return true;
        auto* r = static_cast<const ColliderRec*>(e);
        if (r == self || r->shape.kind != ShapeKind::Box || !core->LayersCollide(layer, r->layer)) return true;
        btTransform t = r->object->getWorldTransform();
        btVector3 q = t.invXform(p);
        const Vector3& h = r->shape.halfExtents;
        if (std::fabs(q.x()) <= h.x - inset && std::fabs(q.y()) <= h.y - inset && std::fabs(q.z()) <= h.z - inset) {
            found = true;
            return false;
        }
        return true;
    }
    bool found = false;

private:
    const WorldCore* core;
    btVector3 p;
    const ColliderRec* self;
    int layer;
    float inset;
};

}  // namespace

WorldCore::WorldCore() {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics = std::make_unique<SteppedWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    Stepped(*dynamics).core = this;
    // Penetration is undone by moving the body, never by giving it speed: a resting body stays at rest.
    btContactSolverInfo& si = dynamics->getSolverInfo();
    si.m_splitImpulse = 1;
    si.m_splitImpulsePenetrationThreshold = BT_LARGE_FLOAT;
    si.m_erp2 = 0.8f;
    // Bullet looks algorithms up by the ordered pair of shape types, so both orders are
    // registered, the second with swapped set. The last two serve closest-point queries. The
    // dispatcher keeps plain pointers, so this object has to own the functions.
    capsuleBox[0] = std::make_unique<CapsuleBoxCreateFunc>(this, false, false);
    capsuleBox[1] = std::make_unique<CapsuleBoxCreateFunc>(this, true, false);
    capsuleBox[2] = std::make_unique<CapsuleBoxCreateFunc>(this, false, true);
    capsuleBox[3] = std::make_unique<CapsuleBoxCreateFunc>(this, true, true);
    for (int round : {CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE}) {
        dispatcher->registerCollisionCreateFunc(round, BOX_SHAPE_PROXYTYPE, capsuleBox[0].get());
        dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, round, capsuleBox[1].get());
        dispatcher->registerClosestPointsCreateFunc(round, BOX_SHAPE_PROXYTYPE, capsuleBox[2].get());
        dispatcher->registerClosestPointsCreateFunc(BOX_SHAPE_PROXYTYPE, round, capsuleBox[3].get());
    }
    dynamics->setGravity(btVector3(0, 0, 0));  // per body, so useGravity and Physics::gravity apply at once
    dynamics->setForceUpdateAllAabbs(false);  // static colliders update only when moved
    filter = std::make_unique<LayerFilter>(this);
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(filter.get());
    // Jointed chains stretch with fewer iterations.
    dynamics->getSolverInfo().m_numIterations = 30;
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
    gContactAddedCallback = &CombineMaterials;
    for (auto& r : rows) r = ~0u;
}

// The records own the objects and constraints, so they are only taken out here. Removing from the
// end keeps the remaining indices valid while the arrays shrink.
WorldCore::~WorldCore() {
    for (int i = dynamics->getNumConstraints() - 1; i >= 0; --i) dynamics->removeConstraint(dynamics->getConstraint(i));
    auto& objs = dynamics->getCollisionObjectArray();
    while (objs.size() > 0) dynamics->removeCollisionObject(objs[objs.size() - 1]);
}

bool WorldCore::LayersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (rows[a] >> b) & 1u;
}

void WorldCore::SetLayersCollide(int a, int b, bool on) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    if (LayersCollide(a, b) == on) return;
    if (on) {
        // The matrix is kept symmetric, so PairAllowed can read the rows of either side. Turning
        // off 3 and 5 clears bit 5 in rows[3] and bit 3 in rows[5].
        rows[a] |= 1u << b;
        rows[b] |= 1u << a;
    } else {
        rows[a] &= ~(1u << b);
        rows[b] &= ~(1u << a);
    }
    RefilterAll();
}

void WorldCore::ResetLayers() {
    bool changed = false;
    for (auto& r : rows) {
        changed = changed || r != ~0u;
        r = ~0u;
    }
    if (changed) RefilterAll();
}

// Coarse filter for two whole objects. It passes when some layer of a collides with some layer of
// b; ChildPairAllowed then sorts out the single children of a compound. A body without solid
// colliders has no layer bits and pairs with nothing.
bool WorldCore::PairAllowed(const Entry& a, const Entry& b) const {
    if (a.body && a.body == b.body) return false;
    if (!a.body && !b.body) return false;  // static against static
    if (a.layerBits == 0 || b.layerBits == 0) return false;
    // Two kinematic bodies, or a kinematic one and a static collider, cannot push each other, but
    // a trigger on either side still has to report.
    if (!a.trigger && !b.trigger) {
        // Solid contacts need a dynamic side.
        bool dynamicSide = (a.body && !a.body->kinematic) || (b.body && !b.body->kinematic);
        if (!dynamicSide) return false;
    }
    uint32_t reach = 0;
    // bits &= bits - 1 clears the lowest set bit, so the loop visits the layers a uses one by one.
    // For layers 0 and 3 reach is rows[0] | rows[3].
    for (uint32_t bits = a.layerBits; bits; bits &= bits - 1) reach |= rows[std::countr_zero(bits)];
    return (reach & b.layerBits) != 0;
}

void WorldCore::AddObject(btCollisionObject* obj, bool rigid) {
    if (rigid)
        dynamics->addRigidBody(static_cast<btRigidBody*>(obj), 1, -1);
    else
        dynamics->addCollisionObject(obj, 1, -1);
}

btTransform WorldCore::ShapePose(const WorldShape& s) {
    return btTransform(ToBt(s.rotation), ToBt(s.center));
}

std::unique_ptr<btCollisionShape> WorldCore::MakeShape(const WorldShape& s) {
    switch (s.kind) {
        case ShapeKind::Box: {
            // The margin below follows the thinnest side: a half extent of 0.5 gives 0.04, one of
            // 0.01 gives 0.005.
            btVector3 he(std::max(s.halfExtents.x, kMinHalf), std::max(s.halfExtents.y, kMinHalf),
                         std::max(s.halfExtents.z, kMinHalf));
            auto box = std::make_unique<btBoxShape>(he);
            // Bullet keeps the margin inside the box; thin boxes need a thinner one.
            box->setMargin(std::clamp(he[he.minAxis()] * 0.5f, 1e-4f, 0.04f));
            return box;
        }
        case ShapeKind::Sphere: return std::make_unique<btSphereShape>(std::max(s.radius, kMinHalf));
        case ShapeKind::Capsule: {
            float r = std::max(s.radius, kMinHalf);
            float h = 2.0f * s.halfSegment;
            if (h <= 0) return std::make_unique<btSphereShape>(r);
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
    }
    return std::make_unique<btSphereShape>(kMinHalf);
}

// Triggers and static colliders have an object with a current pose. A solid on a body has none, so
// its pose follows from the body's and local. A collider with neither falls back to its shape as
// last computed.
btTransform WorldCore::PoseOf(const ColliderRec& r) {
    if (r.object) return r.object->getWorldTransform();
    if (r.attached && r.attached->rb) return r.attached->rb->getWorldTransform() * r.local;
    return ShapePose(r.shape);
}

WorldShape WorldCore::WorldShapeOf(const ColliderRec& r) {
    // Sizes come from the record, the pose from the world: r.shape keeps the centre from the last
    // sync and does not follow a simulated body.
    WorldShape s = r.shape;
    btTransform t = PoseOf(r);
    s.center = FromBt(t.getOrigin());
    s.rotation = FromBt(t.getRotation());
    return s;
}

ColliderRec* WorldCore::ColliderOf(const btCollisionObject* obj, int childIndex) {
    Entry* e = EntryOf(obj);
    if (!e) return nullptr;
    if (!e->isBody) return static_cast<ColliderRec*>(e);
    auto* b = static_cast<BodyRec*>(e);
    // childIndex works as an index into solids because that list is kept in the compound's child
    // order. Without a valid index a body with a single solid is still clear; with more, null is
    // returned rather than a guess.
    if (childIndex >= 0 && childIndex < static_cast<int>(b->solids.size())) return b->solids[childIndex];
    return b->solids.size() == 1 ? b->solids[0] : nullptr;
}

void WorldCore::InsertCollider(ColliderRec& r) {
    if (r.inWorld) return;
    Touch();
    // The swap for a padded shape comes before the user pointer is set and the child added, since
    // both refer to the shape itself. Boxes keep the shape they came with.
    if (r.attached && !r.isTrigger && r.shape.kind != ShapeKind::Box)
        if (auto padded = MakePadded(r.shape)) r.btShape = std::move(padded);
    r.core = this;
    r.isBody = false;
    r.trigger = r.isTrigger;
    r.layerBits = 1u << (r.layer & 31);
    r.btShape->setUserPointer(&r);
    if (r.attached && !r.isTrigger) {
        BodyRec& b = *r.attached;
        r.body = &b;
        r.childIndex = b.compound->getNumChildShapes();
        b.compound->addChildShape(r.local, r.btShape.get());
        b.solids.push_back(&r);
        r.inWorld = true;
        b.massDirty = true;
        UpdateBodyLayers(b);
        if (b.inWorld) dynamics->updateSingleAabb(b.rb.get());
        return;
    }
    r.object = std::make_unique<btCollisionObject>();
    r.object->setCollisionShape(r.btShape.get());
    r.object->setUserPointer(static_cast<Entry*>(&r));
    r.object->setFriction(r.friction);
    r.object->setRestitution(0);
    int flags = r.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    if (r.friction > 0) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    btTransform pose;
    // A trigger on a body cannot join the compound, where it would take part in solid contacts. It
    // gets a kinematic object of its own that FollowBody moves, and is listed in triggers because
    // its bounds count towards the body's inertia.
    if (r.attached) {
        r.body = r.attached;
        r.attached->triggers.push_back(&r);
        r.attached->massDirty = true;
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        pose = r.attached->rb->getWorldTransform() * r.local;
        r.object->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        r.body = nullptr;
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        pose = ShapePose(r.shape);
        r.object->forceActivationState(ISLAND_SLEEPING);  // no per-step bounds update
    }
    r.object->setCollisionFlags(flags);
    r.object->setWorldTransform(pose);
    r.object->setInterpolationWorldTransform(pose);
    AddObject(r.object.get(), false);
    r.inWorld = true;
}

void WorldCore::RemoveCollider(ColliderRec& r) {
    if (!r.inWorld) return;
    Touch();
    if (r.object) {
        dynamics->removeCollisionObject(r.object.get());
        if (r.attached) {
            auto& t = r.attached->triggers;
            t.erase(std::remove(t.begin(), t.end(), &r), t.end());
            r.attached->massDirty = true;
        }
        r.object.reset();
    } else if (r.attached) {
        BodyRec& b = *r.attached;
        int i = r.childIndex;
        int last = static_cast<int>(b.solids.size()) - 1;
        // Bullet moves the last child into the freed slot; mirror it.
        b.compound->removeChildShapeByIndex(i);
        // Removal by index does not shrink the compound's bounds, so they are recalculated.
        b.compound->recalculateLocalAabb();
        // With children A, B, C and slot 0 freed, C moves to slot 0 and its childIndex must
        // follow. If the last child is the one removed, the copy changes nothing and the pop drops
        // it.
        b.solids[i] = b.solids[last];
        b.solids[i]->childIndex = i;
        b.solids.pop_back();
        b.massDirty = true;
        UpdateBodyLayers(b);
        if (b.inWorld) dynamics->updateSingleAabb(b.rb.get());
    }
    r.inWorld = false;
    r.childIndex = -1;
    r.body = nullptr;
}

// Moves a collider whose size has not changed. The caller has already stored the new pose, in
// local for an attached collider and in shape otherwise.
void WorldCore::PlaceCollider(ColliderRec& r) {
    if (!r.inWorld) return;
    Touch();
    if (r.object) {
        btTransform t = r.attached ? r.attached->rb->getWorldTransform() * r.local : ShapePose(r.shape);
        r.object->setWorldTransform(t);
        r.object->setInterpolationWorldTransform(t);
        dynamics->updateSingleAabb(r.object.get());
    } else if (r.attached) {
        r.attached->compound->updateChildTransform(r.childIndex, r.local, true);
        r.attached->massDirty = true;
        if (r.attached->inWorld) dynamics->updateSingleAabb(r.attached->rb.get());
    }
}

// To be called by whatever changes poses, shapes, pairs or settings: it makes the next step search
// contacts again, and the new generation outdates the remembered ray.
void WorldCore::Touch() {
    Stepped(*dynamics).contactsFresh = false;
    ++generation;
}

// Only bodies and the triggers they carry move by themselves; everything else updates its bounds
// when code moves it. A dynamic body's bounds stretch over the step ahead, so a pair exists (and
// a contact can be kept ahead of it) before the body reaches what it will touch.
void WorldCore::UpdateMovingBounds(float dt) {
    const btVector3 pad(0.05f, 0.05f, 0.05f);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    for (BodyRec* b : bodies) {
        btRigidBody* rb = b->rb.get();
        if (rb->getBroadphaseHandle()) {
            btVector3 lo, hi;
            rb->getCollisionShape()->getAabb(rb->getWorldTransform(), lo, hi);
            lo -= threshold;
            hi += threshold;
            if (!b->kinematic) {
                // Remembered so that Step can tell when the body has since been given a speed this
                // search did not allow for.
                b->searchVelocity = rb->getLinearVelocity();
                btVector3 move = rb->getLinearVelocity() * dt;
                // Bounds grow on the side the body moves towards, plus the pad on both. At 10
                // units per second along x and dt 0.02, move is 0.2: on top of the breaking
                // threshold, hi.x gains 0.25 and lo.x drops by 0.05.
                lo.setMin(lo + move);
                hi.setMax(hi + move);
                lo -= pad;
                hi += pad;
                for (ColliderRec* c : b->solids) c->pad = move.length() + pad.x();
            }
            broadphase->setAabb(rb->getBroadphaseHandle(), lo, hi, dispatcher.get());
        }
        for (ColliderRec* r : b->triggers)
            if (r->inWorld) dynamics->updateSingleAabb(r->object.get());
    }
}

bool WorldCore::InsideStaticBox(const btVector3& p, const ColliderRec* self, int layer, float inset) {
    StaticBoxProbe probe(this, p, self, layer, inset);
    btVector3 pad(1e-3f, 1e-3f, 1e-3f);
    broadphase->aabbTest(p - pad, p + pad, probe);
    return probe.found;
}

bool WorldCore::FaceCovered(const btTransform& pose, const btVector3& e, int axis, float sign, const btVector3& q,
                            const ColliderRec* self, int layer) {
    // Probes just outside the face, next to q. The point is pulled in from the face's edges so
    // that a box touching only along an edge does not count as cover. With half extents of 1, axis
    // 0 and sign 1, q (1, 0.995, 0) becomes (1.02, 0.98, 0); a static neighbour flush with that
    // face contains it, so the face is covered.
    constexpr float kOut = 0.02f;
    btVector3 c = q;
    for (int j = 0; j < 3; ++j) {
        if (j == axis) continue;
        float in = std::min(kOut, 0.5f * e[j]);
        c[j] = std::clamp(q[j], -e[j] + in, e[j] - in);
    }
    c[axis] = sign * (e[axis] + kOut);
    return InsideStaticBox(pose * c, self, layer, 0.005f);
}

bool WorldCore::OnCoveredFace(const ColliderRec& box, const btVector3& p, int layer) {
    if (box.attached || box.isTrigger || box.shape.kind != ShapeKind::Box || !box.object) return false;
    const btTransform& pose = box.object->getWorldTransform();
    const btVector3 e = static_cast<const btBoxShape*>(box.btShape.get())->getHalfExtentsWithMargin();
    const btVector3 q = pose.invXform(p);
    // A point near an edge or corner is within 2e-3 of more than one face; one covered face among
    // them is enough.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(q[i]) >= e[i] - 2e-3f && FaceCovered(pose, e, i, q[i] > 0 ? 1.0f : -1.0f, q, &box, layer))
            return true;
    return false;
}

bool WorldCore::FaceNormalAt(const ColliderRec& box, const btVector3& p, btVector3& n) {
    if (box.attached || box.isTrigger || box.shape.kind != ShapeKind::Box || !box.object) return false;
    const btTransform& pose = box.object->getWorldTransform();
    const btVector3 e = static_cast<const btBoxShape*>(box.btShape.get())->getHalfExtentsWithMargin();
    const btVector3 q = pose.invXform(p);
    int faces = 0;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(q[i]) >= e[i] - 2e-3f) {
            ++faces;
            btVector3 local(0, 0, 0);
            local[i] = q[i] > 0 ? 1.0f : -1.0f;
            n = pose.getBasis() * local;
        }
    // On an edge or corner more than one face matches and there is no single normal. n may have
    // been written by then, so callers use it only when this returns true.
    return faces == 1;
}

void WorldCore::Refilter(btCollisionObject* obj) {
    btBroadphaseProxy* p = obj ? obj->getBroadphaseHandle() : nullptr;
    if (!p) return;
    Touch();
    // Cached pairs are not filtered again, so they are dropped and found anew. The update below is
    // forced because the broadphase skips an object whose bounds have not changed.
    broadphase->getOverlappingPairCache()->removeOverlappingPairsContainingProxy(p, dispatcher.get());
    dynamics->updateSingleAabb(obj);
    broadphase->setAabbForceUpdate(p, p->m_aabbMin, p->m_aabbMax, dispatcher.get());
}

void WorldCore::RefilterAll() {
    auto& objs = dynamics->getCollisionObjectArray();
    for (int i = 0; i < objs.size(); ++i) Refilter(objs[i]);
}

void WorldCore::UpdateBodyLayers(BodyRec& b) {
    uint32_t bits = 0;
    float friction = 0;
    for (ColliderRec* s : b.solids) {
        bits |= 1u << (s->layer & 31);
        friction = std::max(friction, s->friction);
    }
    bool changed = bits != b.layerBits;
    b.layerBits = bits;
    b.rb->setFriction(friction);
    int flags = b.rb->getCollisionFlags() & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (friction > 0) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    b.rb->setCollisionFlags(flags);
    if (changed && b.inWorld) Refilter(b.rb.get());
}

void WorldCore::InsertBody(BodyRec& b, const btTransform& pose, const BodySettings& s) {
    if (b.inWorld) return;
    Touch();
    b.core = this;
    b.isBody = true;
    b.body = &b;
    b.layerBits = 0;
    b.compound = std::make_unique<btCompoundShape>(false);
    // Mass 1 is a placeholder that ApplySettings replaces. There is no motion state, so the rigid
    // body's world transform is the pose that the rest of the code reads and writes.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b.compound.get(), btVector3(1, 1, 1));
    info.m_friction = 0;
    info.m_restitution = 0;
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserPointer(static_cast<Entry*>(&b));
    b.rb->setWorldTransform(pose);
    b.rb->setInterpolationWorldTransform(pose);
    b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.rb->setSleepingThresholds(0, 0);
    b.rb->forceActivationState(DISABLE_DEACTIVATION);  // no sleeping: results never hang on rest timers
    // With applied false, ApplySettings treats the body as newly switched and clears velocities
    // and queued forces. It runs before AddObject so that Bullet sees the final kinematic flag
    // when it files the body.
    b.applied = false;
    ApplySettings(b, s);
    AddObject(b.rb.get(), true);
    b.inWorld = true;
    bodies.push_back(&b);
}

void WorldCore::RemoveBody(BodyRec& b) {
    if (!b.inWorld) return;
    Touch();
    // RemoveCollider takes the record out of the list, which ends the loop, and reads attached to
    // do so, so attached is cleared after it.
    while (!b.triggers.empty()) {
        ColliderRec* r = b.triggers.back();
        RemoveCollider(*r);
        r->attached = nullptr;
    }
    while (!b.solids.empty()) {
        ColliderRec* r = b.solids.back();
        RemoveCollider(*r);
        r->attached = nullptr;
    }
    dynamics->removeRigidBody(b.rb.get());
    bodies.erase(std::remove(bodies.begin(), bodies.end(), &b), bodies.end());
    b.inWorld = false;
}

void WorldCore::ApplySettings(BodyRec& b, const BodySettings& s) {
    Touch();
    bool kinematicChanged = !b.applied || s.kinematic != b.kinematic;
    b.mass = std::max(s.mass, 1e-7f);
    b.useGravity = s.useGravity;
    b.kinematic = s.kinematic;
    // With the damping below, drag 2 over 0.5 s leaves e^-1 of the speed, about 37 percent,
    // however the time is split into steps.
    b.drag = std::max(s.drag, 0.0f);
    b.angularDrag = std::max(s.angularDrag, 0.0f);
    b.constraints = s.constraints;
    b.continuous = s.continuous;
    // Drag is an exponential decay rate; Bullet's damping d acts as v *= (1 - d)^dt.
    b.rb->setDamping(1.0f - std::exp(-b.drag), 1.0f - std::exp(-b.angularDrag));
    int c = s.constraints;
    btVector3 lin((c & RigidbodyConstraints::FreezePositionX) ? 0 : 1, (c & RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                  (c & RigidbodyConstraints::FreezePositionZ) ? 0 : 1);
    btVector3 ang((c & RigidbodyConstraints::FreezeRotationX) ? 0 : 1, (c & RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                  (c & RigidbodyConstraints::FreezeRotationZ) ? 0 : 1);
    b.rb->setLinearFactor(lin);
    b.rb->setAngularFactor(ang);
    // The factors limit later changes only, so speed already present along a newly frozen axis is
    // taken out here.
    b.rb->setLinearVelocity(b.rb->getLinearVelocity() * lin);
    b.rb->setAngularVelocity(b.rb->getAngularVelocity() * ang);
    UpdateMass(b);
    if (kinematicChanged) {
        b.rb->setLinearVelocity(btVector3(0, 0, 0));
        b.rb->setAngularVelocity(btVector3(0, 0, 0));
        b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
        b.hasMove = b.hasTurn = false;
        b.pending = PendingForces{};
        // PairAllowed depends on whether a body is kinematic, so a switch needs its pairs filtered
        // again.
        if (b.inWorld) Refilter(b.rb.get());
    }
    b.applied = true;
}

void WorldCore::UpdateMass(BodyRec& b) {
    if (b.kinematic) {
        b.rb->setMassProps(0, btVector3(0, 0, 0));
    } else {
        // Box inertia over the bounds of every collider, triggers included (rope segments are triggers).
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
        auto grow = [&](ColliderRec* r) {
            btVector3 a, z;
            r->btShape->getAabb(r->local, a, z);
            lo.setMin(a);
            hi.setMax(z);
        };
        for (ColliderRec* r : b.solids) grow(r);
        for (ColliderRec* r : b.triggers) grow(r);
        // Only the size of the bounds is used: the centre of mass stays at the body's origin
        // wherever the colliders sit. A body with no colliders counts as a unit cube.
        btVector3 half = (b.solids.empty() && b.triggers.empty()) ? btVector3(0.5f, 0.5f, 0.5f) : (hi - lo) * 0.5f;
        b.rb->setMassProps(b.mass, BoxInertia(b.mass, half));
    }
    // setMassProps marks massless bodies static; ours are kinematic or dynamic.
    int flags = b.rb->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.rb->setCollisionFlags(flags);
    b.rb->updateInertiaTensor();
    b.massDirty = false;
}

void WorldCore::TeleportBody(BodyRec& b, const btTransform& pose) {
    Touch();
    b.rb->setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the gap between this pose and the world
    // transform; moving both makes a teleport give no velocity.
    b.rb->setInterpolationWorldTransform(pose);
    if (b.inWorld) dynamics->updateSingleAabb(b.rb.get());
    FollowBody(b);
}

// Solids move with the compound by themselves; triggers are separate objects and must be carried
// along. Step passes bounds as false when the contact search that follows updates them.
void WorldCore::FollowBody(BodyRec& b, bool bounds) {
    for (ColliderRec* r : b.triggers) {
        btTransform t = b.rb->getWorldTransform() * r->local;
        r->object->setWorldTransform(t);
        r->object->setInterpolationWorldTransform(t);
        if (bounds && r->inWorld) dynamics->updateSingleAabb(r->object.get());
    }
}

// No Touch here: Step compares the velocity with the one used in the last search and asks for a
// new one if the change is large.
void WorldCore::SetVelocity(BodyRec& b, const Vector3& v) {
    b.rb->setLinearVelocity(ToBt(v) * b.rb->getLinearFactor());
}

void WorldCore::SetAngularVelocity(BodyRec& b, const Vector3& w) {
    b.rb->setAngularVelocity(ToBt(w) * b.rb->getAngularFactor());
}

// Forces are queued until Step, so calls between steps add up and the mass in use is the one at
// that step. Kinematic bodies ignore them.
void WorldCore::AddForce(BodyRec& b, const Vector3& f, ForceMode mode) {
    if (b.kinematic) return;
    PendingForces& p = b.pending;
    switch (mode) {
        case ForceMode::Force: p.force += f; break;
        case ForceMode::Acceleration: p.accel += f; break;
        case ForceMode::Impulse: p.impulse += f; break;
        case ForceMode::VelocityChange: p.velChange += f; break;
    }
    p.any = true;
}

void WorldCore::AddTorque(BodyRec& b, const Vector3& t, ForceMode mode) {
    if (b.kinematic) return;
    PendingForces& p = b.pending;
    switch (mode) {
        case ForceMode::Force: p.torque += t; break;
        case ForceMode::Acceleration: p.angAccel += t; break;
        case ForceMode::Impulse: p.torqueImpulse += t; break;
        case ForceMode::VelocityChange: p.angVelChange += t; break;
    }
    p.any = true;
}

void WorldCore::Step(float dt) {
    btVector3 g = ToBt(gravity);
    for (BodyRec* b : bodies) {
        btRigidBody* rb = b->rb.get();
        if (b->massDirty) UpdateMass(*b);
        if (b->kinematic) {
            b->pending = PendingForces{};
            if (b->hasMove || b->hasTurn) {
                // The interpolation pose stays behind, so Bullet gives the body the velocity of the move.
                btTransform t = rb->getWorldTransform();
                if (b->hasMove) t.setOrigin(b->movePos);
                if (b->hasTurn) t.setRotation(b->moveRot);
                rb->setWorldTransform(t);
                b->hasMove = b->hasTurn = false;
                b->moved = true;
                Touch();
            }
            b->preVelocity = rb->getLinearVelocity();
            continue;
        }
        rb->setGravity(b->useGravity ? g : btVector3(0, 0, 0));
        if (b->pending.any) {
            const PendingForces& p = b->pending;
            btVector3 lf = rb->getLinearFactor(), af = rb->getAngularFactor();
            // Impulse and velocity change act on the speed at once, the first divided by mass: an
            // impulse of 10 on mass 2 equals a velocity change of 5. Force and acceleration are
            // handed over as forces for Bullet to integrate, so acceleration is multiplied by
            // mass.
            rb->setLinearVelocity(rb->getLinearVelocity() + (ToBt(p.impulse) * rb->getInvMass() + ToBt(p.velChange)) * lf);
            rb->applyCentralForce(ToBt(p.force + p.accel * b->mass));
            rb->setAngularVelocity(rb->getAngularVelocity() + (rb->getInvInertiaTensorWorld() * ToBt(p.torqueImpulse) +
                                                               ToBt(p.angVelChange) + ToBt(p.angAccel) * dt) * af);
            rb->applyTorque(ToBt(p.torque));
            b->pending = PendingForces{};
        }
        b->preVelocity = rb->getLinearVelocity();
        b->prevPose = rb->getWorldTransform();
        // Contacts are kept ahead by the speed they were found with; a jump or a push since then
        // needs a fresh search.
        if ((b->preVelocity - b->searchVelocity).length2() > kFreshSpeed * kFreshSpeed) Touch();
    }
    // With zero substeps allowed, Bullet advances by exactly dt in a single step and keeps no
    // leftover time.
    dynamics->stepSimulation(dt, 0, dt);
    ++generation;
    for (BodyRec* b : bodies) {
        if (!b->kinematic && b->continuous) SweepContinuous(*b);
        // The contact search below brings every moving bound up to date itself.
        if (!contactsAfterStep) dynamics->updateSingleAabb(b->rb.get());
        FollowBody(*b, !contactsAfterStep);
    }
    // Bullet finds contacts before it integrates; the scene reports them for where bodies ended up.
    if (contactsAfterStep) {
        // Runs after the sweeps, so the contacts match the corrected poses; contactsFresh then
        // lets the next step skip its own search unless Touch is called first.
        Stepped(*dynamics).Detect();
        Stepped(*dynamics).contactsFresh = true;
    }
}

void WorldCore::SweepContinuous(BodyRec& b) {
    if (b.solids.empty()) return;
    btTransform from = b.prevPose, to = b.rb->getWorldTransform();
    btVector3 motion = to.getOrigin() - from.getOrigin();
    float length = motion.length();
    float threshold = BT_LARGE_FLOAT;
    // The smallest collider on the body sets the limit: a lone sphere of radius 0.5 is swept only
    // if it moves more than 0.25 in the step.
    for (ColliderRec* s : b.solids) threshold = std::min(threshold, SmallestExtent(s->shape) * 0.5f);
    if (length <= threshold) return;
    float best = 1.0f;
    btVector3 normal(0, 0, 0);
    for (ColliderRec* s : b.solids) {
        if (!s->btShape->isConvex()) continue;
        SweepCallback cb(this, &b, motion, s->layer);
        dynamics->convexSweepTest(static_cast<btConvexShape*>(s->btShape.get()), from * s->local, to * s->local, cb, 0);
        if (cb.hasHit() && cb.m_closestHitFraction < best) {
            best = cb.m_closestHitFraction;
            normal = cb.m_hitNormalWorld;
        }
    }
    if (best >= 1.0f) return;
    // The back-off is a distance, so it is divided by the length to become a fraction. Motion
    // (0.3, -0.4) has length 0.5; a hit on a floor at 0.4 gives f of 0.39. The rest of the motion,
    // (0.183, -0.244), loses its downward part, and the body ends at (0.3, -0.156) from where it
    // started.
    float f = std::max(0.0f, best - kCcdBackoff / length);
    // Stop at the impact but keep the motion along the surface, and drop the velocity into it:
    // otherwise the body hovers at the back-off distance, never touching, while gravity builds up.
    if (normal.length2() > 1e-12f) normal.normalize();
    btVector3 rest = motion * (1.0f - f);
    rest -= normal * std::min(btScalar(0), rest.dot(normal));
    btTransform t = to;
    t.setOrigin(from.getOrigin() + motion * f + rest);
    b.rb->setWorldTransform(t);
    b.rb->setInterpolationWorldTransform(t);
    btVector3 v = b.rb->getLinearVelocity();
    v -= normal * std::min(btScalar(0), v.dot(normal));
    b.rb->setLinearVelocity(v);
}

bool WorldCore::Raycast(const Vector3& origin, const Vector3& dir, float maxDistance, int layerMask, bool triggers,
                        CoreHit* hit, std::vector<CoreHit>* all) {
    Vector3 d = dir.normalized();
    if (d.sqrMagnitude() == 0 || !(maxDistance >= 0)) return false;
    float reach = std::min(maxDistance, kMaxReach);
    // The probes cast a longer and then a shorter ray down from the same point: the closest hit of
    // the longer one answers the shorter one while nothing has changed.
    RayMemo& m = rayMemo;
    bool same = m.generation == generation && m.layerMask == layerMask && m.triggers == triggers &&
                Exact(m.origin, origin) && Exact(m.dir, d);
    // If the stored ray reached 10 and hit at 4, a ray of 5 returns that hit and one of 3 returns
    // none. A ray longer than the stored one has to search, and so does a request for the full
    // list.
    if (!all && same && reach <= m.reach) {
        bool found = m.found && m.hit.distance <= reach;
        if (found && hit) *hit = m.hit;
        return found;
    }
    std::vector<const btCollisionObject*> candidates;
    ProxyCollector collector(ToBt(d), reach, candidates);
    broadphase->rayTest(ToBt(origin), ToBt(origin + d * reach), collector);
    CoreHit best;
    bool found = false;
    auto test = [&](ColliderRec* r) {
        if (!Passes(r, layerMask, triggers)) return;
        float t;
        Vector3 n;
        if (!WorldShapeOf(*r).Raycast(origin, d, reach, t, n)) return;
        CoreHit h{r, origin + d * t, n, t};
        if (all) all->push_back(h);
        // Equal distances go to the lower order, so the answer does not depend on the order of the
        // candidates.
        if (!found || t < best.distance || (t == best.distance && r->order < best.rec->order)) best = h;
        found = true;
    };
    for (const btCollisionObject* o : candidates) {
        Entry* e = EntryOf(o);
        if (!e) continue;
        if (e->isBody)
            for (ColliderRec* r : static_cast<BodyRec*>(e)->solids) test(r);
        else
            test(static_cast<ColliderRec*>(e));
    }
    if (all)
        std::sort(all->begin(), all->end(), [](const CoreHit& a, const CoreHit& b) {
            return a.distance != b.distance ? a.distance < b.distance : a.rec->order < b.rec->order;
        });
    if (found && hit) *hit = best;
    m = RayMemo{generation, origin, d, reach, layerMask, triggers, found, best};
    return found;
}

bool WorldCore::BoxCast(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                        const Vector3& dir, float maxDistance, int layerMask, bool triggers, CoreHit* hit) {
    Vector3 d = dir.normalized();
    if (d.sqrMagnitude() == 0 || !(maxDistance >= 0)) return false;
    float reach = std::min(maxDistance, kMaxReach);
    WorldShape box;
    box.kind = ShapeKind::Box;
    box.center = center;
    box.rotation = orientation.normalized();
    box.halfExtents = {std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
    std::vector<ColliderRec*> startInside;
    // Colliders the box already overlaps are collected first and ignored by the cast, so the
    // result is the first other collider met on the way.
    Overlap(box, layerMask, triggers, startInside);
    btVector3 he(std::max(box.halfExtents.x, kThinHalf), std::max(box.halfExtents.y, kThinHalf),
                 std::max(box.halfExtents.z, kThinHalf));
    btBoxShape shape(he);
    shape.setMargin(std::min(0.04f, he[he.minAxis()] * 0.5f));
    btTransform from(ToBt(box.rotation), ToBt(center));
    btTransform to(ToBt(box.rotation), ToBt(center + d * reach));
    CastCallback cb(layerMask, triggers, startInside);
    dynamics->convexSweepTest(&shape, from, to, cb, 0);
    if (!cb.hasHit() || !cb.hit) return false;
    // The fraction runs over the capped reach: 0.25 of a reach of 8 is a distance of 2.
    if (hit) *hit = CoreHit{cb.hit, FromBt(cb.m_hitPointWorld), FromBt(cb.m_hitNormalWorld).normalized(),
                            cb.m_closestHitFraction * reach};
    return true;
}

void WorldCore::Overlap(const WorldShape& shape, int layerMask, bool triggers, std::vector<ColliderRec*>& out) {
    std::unique_ptr<btCollisionShape> s = MakeShape(shape);
    btCollisionObject probe;
    probe.setCollisionShape(s.get());
    probe.setWorldTransform(ShapePose(shape));
    OverlapCallback cb(&probe, layerMask, triggers, out);
    dynamics->contactTest(&probe, cb);
    // Sorted by creation order, so the result does not depend on the order in which Bullet reports
    // contacts.
    std::sort(out.begin(), out.end(), [](const ColliderRec* a, const ColliderRec* b) { return a->order < b->order; });
}

}  // namespace engine::physics
