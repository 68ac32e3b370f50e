/*
 * Places authored collider shapes in world space and answers exact geometric questions about them.
 * MakeWorldShape bakes scale into the extents and normalises the rotation; the WorldShape methods
 * then work from that result alone. Boxes are solved in their own local frame, while capsules are
 * treated as a segment with a radius. Raycast first asks Contains, and its later steps rely on the
 * origin being outside and the direction having unit length.
 */
#include "engine/physics/ColliderShape.h"

#include <cmath>
#include <limits>

#include "engine/core/Object.h"

namespace engine::physics {

namespace {
Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
Vector3 UnitAxis(int axis) {
    // Values other than 0 and 2 give the y axis.
    return axis == 0 ? Vector3::right() : (axis == 2 ? Vector3::forward() : Vector3::up());
}
Vector3 ClosestOnSegment(const Vector3& a, const Vector3& b, const Vector3& p) {
    Vector3 ab = b - a;
    float len2 = ab.sqrMagnitude();
    // A capsule squashed into a sphere has a segment of zero length; returning an end here avoids
    // dividing by zero below.
    if (len2 < 1e-12f) return a;
    float t = Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2);
    return a + ab * t;
}
bool Finite(float v) { return std::isfinite(v); }

// First entry of a ray into a sphere; the origin is known to be outside.
bool RaySphere(const Vector3& o, const Vector3& d, const Vector3& c, float r, float& t) {
    // With a unit direction this solves t*t + 2*b*t + cc = 0. For an origin 5 from the centre,
    // aimed at it, and radius 1: b = -5, cc = 24, disc = 1, so t = 5 - 1 = 4.
    Vector3 oc = o - c;
    float b = Vector3::Dot(oc, d);
    float cc = oc.sqrMagnitude() - r * r;
    // Outside the sphere and heading away from it, so both roots are negative.
    if (cc > 0 && b > 0) return false;
    float disc = b * b - cc;
    if (disc < 0) return false;
    // The smaller root is the entry; the clamp absorbs a slightly negative value from rounding
    // when the origin is almost on the surface.
    t = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}
}  // namespace

Vector3 WorldShape::AxisDirection() const {
    if (kind != ShapeKind::Capsule) return Vector3::zero();
    return rotation * UnitAxis(axis);
}

bool WorldShape::Contains(const Vector3& p) const {
    switch (kind) {
        case ShapeKind::Box: {
            // The inverse rotation brings the point into the box's frame, where the test is one
            // comparison per axis. Points on the surface count as inside, here and for the other
            // kinds.
            Vector3 l = Quaternion::Inverse(rotation) * (p - center);
            return std::fabs(l.x) <= halfExtents.x && std::fabs(l.y) <= halfExtents.y && std::fabs(l.z) <= halfExtents.z;
        }
        case ShapeKind::Sphere: return (p - center).sqrMagnitude() <= radius * radius;
        case ShapeKind::Capsule: return (p - ClosestOnSegment(Point0(), Point1(), p)).sqrMagnitude() <= radius * radius;
    }
    return false;
}

Vector3 WorldShape::ClosestPoint(const Vector3& p) const {
    switch (kind) {
        case ShapeKind::Box: {
            Vector3 l = Quaternion::Inverse(rotation) * (p - center);
            // Clamping leaves a point inside the box unchanged, so it comes back as itself apart
            // from rounding.
            l = {Mathf::Clamp(l.x, -halfExtents.x, halfExtents.x), Mathf::Clamp(l.y, -halfExtents.y, halfExtents.y),
                 Mathf::Clamp(l.z, -halfExtents.z, halfExtents.z)};
            return center + rotation * l;
        }
        case ShapeKind::Sphere:
        case ShapeKind::Capsule: {
            Vector3 q = kind == ShapeKind::Sphere ? center : ClosestOnSegment(Point0(), Point1(), p);
            Vector3 d = p - q;
            float m = d.magnitude();
            // This return also protects the division below: past it, m is greater than a
            // non-negative radius and cannot be zero.
            if (m <= radius) return p;
            return q + d * (radius / m);
        }
    }
    return p;
}

Bounds WorldShape::WorldBounds() const {
    switch (kind) {
        case ShapeKind::Box: {
            Vector3 ax = rotation * Vector3(halfExtents.x, 0, 0);
            Vector3 ay = rotation * Vector3(0, halfExtents.y, 0);
            Vector3 az = rotation * Vector3(0, 0, halfExtents.z);
            // Each rotated half edge adds its absolute reach along every world axis. Half extents
            // of 1 turned 45 degrees about y reach 0.707 + 0.707 = 1.414 along x and z, and still
            // 1 along y.
            Vector3 e = Abs(ax) + Abs(ay) + Abs(az);
            return Bounds(center, e * 2.0f);
        }
        case ShapeKind::Sphere: return Bounds(center, Vector3::one() * (2.0f * radius));
        case ShapeKind::Capsule: {
            // The box around the segment, grown by the radius on all sides, encloses both end
            // spheres and the side between them.
            Vector3 e = Abs(AxisDirection() * halfSegment) + Vector3::one() * radius;
            return Bounds(center, e * 2.0f);
        }
    }
    return Bounds(center, Vector3::zero());
}

bool WorldShape::Raycast(const Vector3& origin, const Vector3& d, float maxDistance, float& distance,
                         Vector3& normal) const {
    // Contains includes the surface, so a ray that starts exactly on it reports no hit either.
    if (Contains(origin)) return false;
    float t = 0;
    switch (kind) {
        case ShapeKind::Box: {
            Quaternion inv = Quaternion::Inverse(rotation);
            Vector3 o = inv * (origin - center);
            Vector3 ld = inv * d;
            // Slab test: tNear is the latest entry and tFar the earliest exit over the three pairs
            // of faces. With half extents of 1, a ray from x = -5 along +x enters at 4 and leaves
            // at 6, so it hits at 4 with normal -x. Rotation keeps lengths, so local distances are
            // also world distances.
            float tNear = -std::numeric_limits<float>::infinity();
            float tFar = std::numeric_limits<float>::infinity();
            int hitAxis = -1;
            for (int i = 0; i < 3; ++i) {
                float h = halfExtents[i];
                // A ray parallel to these faces never crosses them: it either misses the box or
                // leaves this axis without a say.
                if (std::fabs(ld[i]) < 1e-9f) {
                    if (std::fabs(o[i]) > h) return false;
                    continue;
                }
                float t1 = (-h - o[i]) / ld[i];
                float t2 = (h - o[i]) / ld[i];
                if (t1 > t2) std::swap(t1, t2);
                if (t1 > tNear) {
                    tNear = t1;
                    hitAxis = i;
                }
                tFar = std::min(tFar, t2);
                if (tNear > tFar) return false;
            }
            // No axis was crossed when the direction is zero; a negative entry means the box lies
            // behind the origin.
            if (hitAxis < 0 || tNear < 0 || tNear > maxDistance) return false;
            Vector3 n;
            // The struck face looks back against the ray along the axis that was entered last.
            n[hitAxis] = ld[hitAxis] > 0 ? -1.0f : 1.0f;
            distance = tNear;
            normal = rotation * n;
            return true;
        }
        case ShapeKind::Sphere: {
            if (!RaySphere(origin, d, center, radius, t) || t > maxDistance) return false;
            distance = t;
            normal = (origin + d * t - center).normalized();
            return true;
        }
        case ShapeKind::Capsule: {
            // The capsule is the union of its side and its two end spheres: the first entry is the
            // nearest entry into any of them.
            Vector3 a = Point1(), b = Point0();
            float best = std::numeric_limits<float>::infinity();
            Vector3 ba = b - a, oa = origin - a;
            float baba = ba.sqrMagnitude();
            if (baba > 1e-12f) {
                float bard = Vector3::Dot(ba, d), baoa = Vector3::Dot(ba, oa), rdoa = Vector3::Dot(d, oa);
                // The side is an infinite cylinder round the segment, solved with all terms
                // multiplied by baba so that the axis needs no normalising. qa nears zero as the
                // ray lines up with the axis; the side is then skipped, because such a ray can
                // only enter through an end sphere.
                float qa = baba - bard * bard;
                if (qa > 1e-9f * baba) {
                    float qb = baba * rdoa - baoa * bard;
                    float qc = baba * oa.sqrMagnitude() - baoa * baoa - radius * radius * baba;
                    float h = qb * qb - qa * qc;
                    if (h >= 0) {
                        float tc = (-qb - std::sqrt(h)) / qa;
                        // y is the hit's position along the segment, also scaled by baba: 0 at a
                        // and baba at b. Hits beyond the ends belong to the spheres.
                        float y = baoa + tc * bard;
                        if (tc >= 0 && y > 0 && y < baba) best = tc;
                    }
                }
            }
            float ts;
            if (RaySphere(origin, d, a, radius, ts)) best = std::min(best, ts);
            if (RaySphere(origin, d, b, radius, ts)) best = std::min(best, ts);
            // The finite check is needed because maxDistance may itself be infinity, and infinity
            // > infinity is false, which would turn a miss into a hit.
            if (!Finite(best) || best > maxDistance) return false;
            distance = best;
            Vector3 p = origin + d * best;
            // Measuring from the nearest point of the segment gives the right normal on both the
            // side and the round ends.
            normal = (p - ClosestOnSegment(a, b, p)).normalized();
            return true;
        }
    }
    return false;
}

bool WorldShape::NearlyEquals(const WorldShape& o, float eps) const {
    auto near = [eps](const Vector3& x, const Vector3& y) {
        return std::fabs(x.x - y.x) <= eps && std::fabs(x.y - y.y) <= eps && std::fabs(x.z - y.z) <= eps;
    };
    // q and -q are the same rotation, hence the absolute value of the dot product. It equals the
    // cosine of half the angle between the two, so the default eps of 1e-5 accepts a difference of
    // about half a degree.
    float qd = std::fabs(rotation.x * o.rotation.x + rotation.y * o.rotation.y + rotation.z * o.rotation.z +
                         rotation.w * o.rotation.w);
    return kind == o.kind && axis == o.axis && near(center, o.center) && near(halfExtents, o.halfExtents) &&
           std::fabs(radius - o.radius) <= eps && std::fabs(halfSegment - o.halfSegment) <= eps && qd >= 1.0f - eps;
}

WorldShape MakeWorldShape(const ShapeParams& p, const Vector3& position, const Quaternion& rotation,
                          const Vector3& scale) {
    WorldShape w;
    w.kind = p.kind;
    w.rotation = rotation.normalized();
    // The offset uses the signed scale, so a mirrored object mirrors its shape's centre; the sizes
    // below use absolute scale.
    w.center = position + w.rotation * Vector3::Scale(scale, p.center);
    Vector3 s = Abs(scale);
    switch (p.kind) {
        case ShapeKind::Box: w.halfExtents = Abs(Vector3::Scale(p.size, s)) * 0.5f; break;
        case ShapeKind::Sphere: w.radius = std::fabs(p.radius) * std::max(s.x, std::max(s.y, s.z)); break;
        case ShapeKind::Capsule: {
            // Repeats the fallback to y for parameters that did not come from CapsuleCollider, and
            // keeps s[axis] in range.
            int axis = (p.direction >= 0 && p.direction <= 2) ? p.direction : 1;
            float across = axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
            w.axis = axis;
            w.radius = std::fabs(p.radius) * across;
            float height = std::fabs(p.height) * s[axis];
            // Radius 0.5 and height 2 along y under scale (2, 3, 1) give radius 1, height 6 and
            // half segment 3 - 1 = 2. With a y scale of 0.5 the height is 1, the difference is
            // negative, and the clamp leaves a sphere.
            w.halfSegment = std::max(0.0f, height * 0.5f - w.radius);
            break;
        }
    }
    return w;
}

WorldShape MakeWorldShape(const ShapeParams& p, const Transform& t) {
    return MakeWorldShape(p, t.position(), t.rotation(), t.lossyScale());
}

}  // namespace engine::physics
