/*
 * Measures positions against a polyline. Project turns a position into a distance along the route,
 * and Between turns two such distances back into corner points. Both rebuild the world points on
 * each call and add up the same 3D segment lengths, so their distances are comparable as long as
 * the object's transform and points stay unchanged between the calls.
 */
#include "engine/nav/NavRoute.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"

namespace engine {

REGISTER_COMPONENT(NavRoute);

namespace {
// Offsets closer than this count as equally near.
constexpr float kTieOffset = 1e-4f;
// Route points this close to an end are the end itself and not repeated as corners.
constexpr float kCornerEpsilon = 1e-5f;
}  // namespace

std::vector<Vector3> NavRoute::WorldPoints() const {
    std::vector<Vector3> out;
    out.reserve(points.size());
    for (const Vector3& p : points) out.push_back(transform().TransformPoint(p));
    return out;
}

float NavRoute::Length() const {
    std::vector<Vector3> w = WorldPoints();
    float total = 0;
    for (size_t i = 1; i < w.size(); ++i) total += Vector3::Distance(w[i - 1], w[i]);
    return total;
}

RouteProjection NavRoute::Project(const Vector3& p) const {
    RouteProjection best;
    std::vector<Vector3> w = WorldPoints();
    if (w.empty()) return best;
    // With no segment to project on, the lone point is the match, and segment, t and along keep
    // their zeros.
    if (w.size() == 1) {
        best.valid = true;
        best.point = w[0];
        best.offset = std::hypot(p.x - w[0].x, p.y - w[0].y);
        return best;
    }
    float start = 0;
    for (size_t i = 0; i + 1 < w.size(); ++i) {
        const Vector3& a = w[i];
        const Vector3& b = w[i + 1];
        const float len = Vector3::Distance(a, b);
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float flat = dx * dx + dy * dy;
        // A purely vertical-in-depth segment has no extent in the plane: match its start.
        float t = flat > 1e-12f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / flat : 0.0f;
        t = Mathf::Clamp01(t);
        // t is found in the x-y plane but applied to the 3D segment. From (0,0,0) to (3,0,4), p =
        // (1.5,1,0) gives t 0.5, q (1.5,0,2), offset 1 and along 2.5 of length 5.
        const Vector3 q = Vector3::LerpUnclamped(a, b, t);
        const float offset = std::hypot(p.x - q.x, p.y - q.y);
        const float along = start + t * len;
        // The first segment is taken unconditionally; later ones must be nearer by more than the
        // tolerance, or tie and lie further along.
        const bool nearer = !best.valid || offset < best.offset - kTieOffset;
        const bool tiedAhead = best.valid && std::fabs(offset - best.offset) <= kTieOffset && along > best.along;
        if (nearer || tiedAhead) {
            best.valid = true;
            best.segment = static_cast<int>(i);
            best.t = t;
            best.along = along;
            best.offset = offset;
            best.point = q;
        }
        start += len;
    }
    return best;
}

std::vector<Vector3> NavRoute::Between(const RouteProjection& from, const RouteProjection& to) const {
    std::vector<Vector3> corners;
    if (!from.valid || !to.valid) return corners;
    std::vector<Vector3> w = WorldPoints();
    std::vector<float> cum(w.size(), 0.0f);
    for (size_t i = 1; i < w.size(); ++i) cum[i] = cum[i - 1] + Vector3::Distance(w[i - 1], w[i]);

    corners.push_back(from.point);
    // With points at distances 0, 10 and 20, going from 4 to 15 yields 4, 10, 15, and the reverse
    // yields 15, 10, 4. Equal distances yield just the two end points.
    if (to.along >= from.along) {
        for (size_t k = 0; k < w.size(); ++k)
            if (cum[k] > from.along + kCornerEpsilon && cum[k] < to.along - kCornerEpsilon) corners.push_back(w[k]);
    } else {
        // The test decrements k before the body runs, so the unsigned index visits 0 and then
        // stops.
        for (size_t k = w.size(); k-- > 0;)
            if (cum[k] < from.along - kCornerEpsilon && cum[k] > to.along + kCornerEpsilon) corners.push_back(w[k]);
    }
    corners.push_back(to.point);
    return corners;
}

}  // namespace engine
