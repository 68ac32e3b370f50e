#pragma once
// The level's authored route for standings: ordered points from the start, through every climb and
// ride, to the finish. Jumps and rides are not walkable, so a generated mesh over the geometry would
// fall apart into islands; a hand-laid line through the course gives a distance that falls steadily
// as a racer advances. Points are in the route object's local space; depth (z) is ignored when
// matching a position to the route.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Where a position meets the route.
struct RouteProjection {
    bool valid = false;
    int segment = 0;      // index of the segment's first point
    float t = 0;          // 0..1 along the segment
    float along = 0;      // route distance from the first point
    float offset = 0;     // distance of the position from the route in the x-y plane
    Vector3 point{};      // the matched point on the route (world space)
};

class NavRoute : public Component {
public:
    std::vector<Vector3> points;

    template <class V>
    void Fields(V& v) { v("points", points); }

    // The route's points in world space.
    std::vector<Vector3> WorldPoints() const;
    // Total route length.
    float Length() const;
    // Nearest point of the route to p in the x-y plane. Where two parts of the route are equally
    // near, the one further along wins, so a racer at a doubling-back corner counts as ahead.
    RouteProjection Project(const Vector3& p) const;
    // The route between two route distances, as corner points: the two ends and every route point
    // strictly between them, in travel order (backwards when to < from).
    std::vector<Vector3> Between(const RouteProjection& from, const RouteProjection& to) const;
};

}  // namespace engine
