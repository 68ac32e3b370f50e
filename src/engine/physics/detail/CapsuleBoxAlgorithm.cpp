/*
 * Makes the contacts between a capsule or sphere and a box for Bullet, and keeps bodies from
 * catching on the joins between static boxes. The create function builds one algorithm per pair,
 * which holds a contact manifold. Each pass moves the capsule's core segment into the box's space,
 * finds the closest feature, and asks the WorldCore whether the faces there are covered by
 * neighbours. What remains is written to the manifold as one main contact and, on faces, extra
 * ones at the segment's ends.
 */
#include "engine/physics/detail/CapsuleBoxAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/WorldCore.h"

namespace engine::physics {

namespace {

// Squared distance from p to the box of half extents e, and the nearest point of the box.
float PointBox(const btVector3& p, const btVector3& e, btVector3& q) {
    // Clamping each axis alone gives the nearest point. A point inside the box maps to itself with
    // distance 0.
    for (int i = 0; i < 3; ++i) q[i] = std::clamp(p[i], -e[i], e[i]);
    return (p - q).length2();
}

// The segment a + t d (t in 0..1) against the box: the smallest squared distance and its t. The
// distance is a convex piecewise quadratic in t whose pieces change where the segment crosses a face
// plane, so each piece is minimised in closed form.
float SegmentBox(const btVector3& a, const btVector3& d, const btVector3& e, float& tBest) {
    // Room for both ends and at most six crossings, two for each axis.
    float ts[8];
    int n = 0;
    ts[n++] = 0;
    ts[n++] = 1;
    for (int i = 0; i < 3; ++i) {
        // A segment parallel to these planes does not cross them, and the division would blow up.
        if (std::fabs(d[i]) < 1e-12f) continue;
        for (float s : {-1.0f, 1.0f}) {
            float t = (s * e[i] - a[i]) / d[i];
            if (t > 0 && t < 1) ts[n++] = t;
        }
    }
    std::sort(ts, ts + n);
    float best = BT_LARGE_FLOAT;
    tBest = 0;
    btVector3 q;
    for (int k = 0; k + 1 < n; ++k) {
        float t0 = ts[k], t1 = ts[k + 1];
        // No face plane is crossed within a piece, so its midpoint tells on which side of each
        // plane the whole piece lies.
        btVector3 pm = a + d * (0.5f * (t0 + t1));
        // Setting the derivative to zero gives t = num / den, summed over the axes on which the
        // piece is outside. With e = (1,1,1), a = (3,1,0) and d = (-2,2,0), num is 4 and den is 8,
        // so t is 0.5, the point is (2,2,0) and the squared distance is 2.
        float num = 0, den = 0;
        for (int i = 0; i < 3; ++i) {
            if (pm[i] > e[i]) {
                num += d[i] * (e[i] - a[i]);
                den += d[i] * d[i];
            } else if (pm[i] < -e[i]) {
                num += d[i] * (-e[i] - a[i]);
                den += d[i] * d[i];
            }
        }
        // With den 0 the distance is constant over the piece, as inside the box or along a face,
        // so the midpoint serves. A sphere, whose d is zero, gets t 0.5 here.
        float t = den > 0 ? std::clamp(num / den, t0, t1) : 0.5f * (t0 + t1);
        float f = PointBox(a + d * t, e, q);
        if (f < best) {
            best = f;
            tBest = t;
        }
    }
    return best;
}

btVector3 Axis(int i, float s) {
    btVector3 v(0, 0, 0);
    v[i] = s;
    return v;
}

// Handles one pair of objects. The manifold is either passed in or obtained from the dispatcher,
// and only one obtained here is released again. It stays null when the dispatcher says the pair
// needs no collision.
class CapsuleBoxAlgorithm : public btActivatingCollisionAlgorithm {
public:
    CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                        const btCollisionObjectWrapper* w1, WorldCore* c, bool sw, bool closest)
        : btActivatingCollisionAlgorithm(ci, w0, w1), manifold(ci.m_manifold), core(c), swapped(sw),
          closestPoints(closest) {
        if (!manifold && m_dispatcher->needsCollision(w0->getCollisionObject(), w1->getCollisionObject())) {
            manifold = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
            ownManifold = true;
        }
        // Read once, because processCollision writes a widened value to the manifold; reading that
        // back on each pass would let it grow.
        if (manifold) baseThreshold = manifold->getContactBreakingThreshold();
    }
    ~CapsuleBoxAlgorithm() override {
        if (ownManifold && manifold) m_dispatcher->releaseManifold(manifold);
    }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo& info, btManifoldResult* out) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        // The full step, meaning that no earlier impact is reported.
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& arr) override {
        if (manifold && ownManifold) arr.push_back(manifold);
    }

private:
    btPersistentManifold* manifold = nullptr;
    bool ownManifold = false;
    float baseThreshold = 0.02f;
    WorldCore* core;
    // True when the box is the first object of the pair.
    bool swapped;
    // Set for distance queries, which use the caller's distance threshold and leave out the
    // handling of joins.
    bool closestPoints;
};

void CapsuleBoxAlgorithm::processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                                           const btDispatcherInfo& info, btManifoldResult* out) {
    if (!manifold) return;
    const btCollisionObjectWrapper* capW = swapped ? w1 : w0;
    const btCollisionObjectWrapper* boxW = swapped ? w0 : w1;
    out->setPersistentManifold(manifold);
    // Every step starts from the exact geometry: no stale points to drift.
    manifold->clearManifold();

    const btCollisionShape* cs = capW->getCollisionShape();
    // A sphere is treated as a capsule with a zero axis and zero half height, so both segment ends
    // fall on its centre.
    btVector3 axis(0, 0, 0);
    float r, hh = 0;
    if (cs->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        auto* cap = static_cast<const btCapsuleShape*>(cs);
        r = cap->getRadius();
        hh = cap->getHalfHeight();
        axis[cap->getUpAxis()] = 1;
    } else {
        r = static_cast<const btSphereShape*>(cs)->getRadius();
    }
    const btVector3 e = static_cast<const btBoxShape*>(boxW->getCollisionShape())->getHalfExtentsWithMargin();
    const btTransform& boxPose = boxW->getWorldTransform();
    // In the box's space the box is centred on the origin and aligned with the axes, so its faces
    // are plain coordinate limits.
    const btTransform rel = boxPose.inverseTimes(capW->getWorldTransform());
    const btVector3 a = rel * (axis * hh), b = rel * (axis * -hh), d = b - a;

    float t;
    float f = SegmentBox(a, d, e, t);
    btVector3 p = a + d * t, q, n;
    float dist;
    int features[3][2];  // (axis, sign) of the faces the closest feature lies on
    int featureCount = 0;
    // Within 1e-6 of the box, p - q is too short to give a normal, so the deep branch picks a
    // face.
    bool deep = f <= 1e-12f;
    if (!deep) {
        PointBox(p, e, q);
        float len = std::sqrt(f);
        n = (p - q) / len;
        dist = len - r;
        // One outside axis means a face, two an edge and three a corner. With half extents 1, the
        // point (2,2,0) lies off the edge shared by +x and +y.
        for (int i = 0; i < 3; ++i)
            if (p[i] > e[i] || p[i] < -e[i]) {
                features[featureCount][0] = i;
                features[featureCount][1] = p[i] > 0 ? 1 : -1;
                ++featureCount;
            }
    } else {
        // The core segment reaches into the box: push out through the face it is least deep behind.
        dist = -BT_LARGE_FLOAT;
        for (int i = 0; i < 3; ++i)
            for (int s : {-1, 1}) {
                // Signed gap between the whole capsule and this face; the largest is the shortest
                // way out. With half extents 1, radius 0.5 and a segment from (0,0.8,0) to
                // (0,2.8,0), +y gives -0.7 and +x gives -1.5, so the capsule is pushed up by 0.7.
                float sep = std::min(s * a[i], s * b[i]) - e[i] - r;
                if (sep > dist) {
                    dist = sep;
                    features[0][0] = i;
                    features[0][1] = s;
                }
            }
        featureCount = 1;
    }
    // Rewrites normal, distance and contact point for one face, using the segment end that lies
    // deepest. That point may fall outside the face's extent, which is tested later.
    auto faceContact = [&](int i, int s) {
        btVector3 nf = Axis(i, static_cast<float>(s));
        btVector3 deepest = nf.dot(a) <= nf.dot(b) ? a : b;
        n = nf;
        dist = nf.dot(deepest) - e[i] - r;
        q = deepest;
        q[i] = s * e[i];
    };
    // The normal and the point have no value yet in the deep case, and the cover tests below need
    // the point.
    if (deep) faceContact(features[0][0], features[0][1]);

    const ColliderRec* boxRec = WorldCore::ColliderOf(boxW->getCollisionObject(), boxW->m_index);
    const ColliderRec* capRec = WorldCore::ColliderOf(capW->getCollisionObject(), capW->m_index);
    // Only solid ground gives way at its joins; a trigger reports plain overlap.
    bool boxStatic = boxRec && !boxRec->attached && !boxRec->isTrigger && boxW->getCollisionObject()->isStaticObject();
    bool isFace = featureCount == 1;
    // A shallow contact with a single face already has a straight normal and skips this.
    if (!closestPoints && boxStatic && capRec && (featureCount > 1 || deep)) {
        // A feature shared with a neighbour is inside the ground, not an edge of it.
        bool covered[3] = {false, false, false};
        bool any = false;
        for (int k = 0; k < featureCount; ++k) {
            covered[k] = core->FaceCovered(boxPose, e, features[k][0], static_cast<float>(features[k][1]), q, boxRec,
                                           capRec->layer);
            any = any || covered[k];
        }
        // With nothing covered this is a real edge or corner, and the slanted normal stays.
        if (any) {
            int bestAxis = -1, bestSign = 0;
            float bestSep = -BT_LARGE_FLOAT;
            auto consider = [&](int i, int s) {
                float sep = std::min(s * a[i], s * b[i]) - e[i] - r;
                if (sep > bestSep) {
                    bestSep = sep;
                    bestAxis = i;
                    bestSign = s;
                }
            };
            // Open faces of the touched feature come first. Where two floor boxes meet, a capsule
            // over the join touches +x and +y; +x is covered by the neighbour, so +y wins and the
            // normal points straight up.
            for (int k = 0; k < featureCount; ++k)
                if (!covered[k]) consider(features[k][0], features[k][1]);
            // All touched faces are covered, so the box's other faces are tried, again only open
            // ones.
            if (bestAxis < 0)
                for (int i = 0; i < 3; ++i)
                    for (int s : {-1, 1}) {
                        bool own = false;
                        for (int k = 0; k < featureCount; ++k) own = own || (features[k][0] == i && features[k][1] == s);
                        if (!own && !core->FaceCovered(boxPose, e, i, static_cast<float>(s), q, boxRec, capRec->layer))
                            consider(i, s);
                    }
            // No open face is left, so this box gives no contact.
            if (bestAxis < 0) return;
            faceContact(bestAxis, bestSign);
            isFace = true;
            // Beyond the face's own extent the neighbour carries the body, not a stretched face.
            for (int j = 0; j < 3; ++j)
                if (j != bestAxis && std::fabs(q[j]) > e[j]) return;
        }
    }

    const btVector3 nW = boxPose.getBasis() * n;
    float threshold = baseThreshold;
    if (closestPoints) {
        threshold += out->m_closestPointDistanceThreshold;
    } else if (isFace) {
        // Kept as far out as the body closes in a step (and a little), so the solver meets it there.
        auto velocity = [](const btCollisionObject* o) {
            const btRigidBody* rb = btRigidBody::upcast(o);
            return rb ? rb->getLinearVelocity() : btVector3(0, 0, 0);
        };
        // Positive when the two approach along the normal. Falling at 10 with a step of 0.02
        // widens the threshold by (10 + 2) * 0.02 = 0.24; parting at 5 adds nothing.
        float closing = -(velocity(capW->getCollisionObject()) - velocity(boxW->getCollisionObject())).dot(nW);
        threshold += std::max(0.0f, closing + 2.0f) * info.m_timeStep;
    }
    // Must be set before points are added, as Bullet drops points farther away than this
    // threshold.
    manifold->setContactBreakingThreshold(threshold);
    auto add = [&](const btVector3& onBox, float depth) {
        btVector3 qW = boxPose * onBox;
        // Bullet wants the point on the second object and the normal pointing from it to the
        // first. With the box first, the normal is flipped and the point moves onto the capsule's
        // surface. A negative depth means overlap.
        if (swapped)
            out->addContactPoint(-nW, qW + nW * depth, depth);
        else
            out->addContactPoint(nW, qW, depth);
    };
    if (dist < threshold) add(q, dist);
    // A capsule lying along a face rests on both ends.
    if (isFace && hh > 0) {
        // A face normal has exactly one nonzero part, and this finds its axis.
        int i = 0;
        while (i < 3 && n[i] == 0) ++i;
        if (i < 3) {
            for (const btVector3& end : {a, b}) {
                float sep = n[i] * end[i] - e[i] - r;
                bool within = true;
                for (int j = 0; j < 3; ++j)
                    if (j != i && std::fabs(end[j]) > e[j]) within = false;
                btVector3 onBox = end;
                onBox[i] = n[i] * e[i];
                // Ends past the face's edge are left out, as are ends within 0.01 of the main
                // contact, which would only repeat it.
                if (within && sep < threshold && (onBox - q).length2() > 1e-4f) add(onBox, sep);
            }
        }
    }
}

}  // namespace

// Bullet's base class holds the swapped flag, which is passed on to each algorithm created.
CapsuleBoxCreateFunc::CapsuleBoxCreateFunc(WorldCore* c, bool sw, bool closest) : core(c), closestPoints(closest) {
    m_swapped = sw;
}

btCollisionAlgorithm* CapsuleBoxCreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                     const btCollisionObjectWrapper* w0,
                                                                     const btCollisionObjectWrapper* w1) {
    // The memory comes from the dispatcher, which also destroys and frees the algorithm, so it
    // must not be deleted directly.
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
    return new (mem) CapsuleBoxAlgorithm(ci, w0, w1, core, m_swapped, closestPoints);
}

}  // namespace engine::physics
