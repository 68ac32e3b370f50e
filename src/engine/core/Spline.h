#pragma once
// A smooth curve through control points (centripetal Catmull-Rom, which never loops or cusps between
// unevenly spaced points). Positions along it are fractions of its arc length, so equal steps of
// fraction are equal distances along the curve. Points are in the object's local space; results are
// in world space.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Spline : public Component {
public:
    std::vector<Vector3> points;

    template <class V>
    void Fields(V& v) { v("points", points); }

    // The point at a fraction (0..1, clamped) of the arc length.
    Vector3 PointAt(double fraction) const;
    // The fraction reached by travelling distance along the curve from fraction from, clamped to 0..1.
    double Travel(double from, double distance) const;
    // Arc length (world units).
    double Length() const;

    // The raw curve at parameter u in [0, SegmentCount()], segment i running from point i to point i+1.
    // Speed along u is not uniform; tools and checks use it, the game uses fractions.
    Vector3 Evaluate(double u) const;
    int SegmentCount() const;

private:
    struct Sample {
        double u;
        double length;
    };
    void Refresh() const;
    // Evaluate on the table as it stands: Refresh builds the table with it.
    Vector3 Curve(double u) const;

    mutable std::vector<Vector3> cachedPoints;   // the authored points the table was built from
    mutable uint64_t cachedVersion = ~0ull;      // transform version of the table
    mutable bool built = false;
    mutable std::vector<Vector3> world;          // distinct points in world space
    mutable std::vector<Sample> table;
};

}  // namespace engine
