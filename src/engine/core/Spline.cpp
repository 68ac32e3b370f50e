#include "engine/core/Spline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"

namespace engine {

REGISTER_COMPONENT(Spline);

namespace {
struct D3 {
    double x, y, z;
};
D3 ToD(const Vector3& v) { return {v.x, v.y, v.z}; }
D3 Mix(const D3& a, const D3& b, double wa, double wb) {
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb};
}
double Dist(const D3& a, const D3& b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z)); }
// Knot spacing of the centripetal form.
double Knot(const D3& a, const D3& b) { return std::max(std::sqrt(Dist(a, b)), 1e-9); }

// Point of the segment p1 -> p2 at s in [0, 1] (Barry and Goldman's pyramid).
D3 Segment(const D3& p0, const D3& p1, const D3& p2, const D3& p3, double s) {
    const double t0 = 0, t1 = t0 + Knot(p0, p1), t2 = t1 + Knot(p1, p2), t3 = t2 + Knot(p2, p3);
    const double t = t1 + (t2 - t1) * s;
    D3 a1 = Mix(p0, p1, (t1 - t) / (t1 - t0), (t - t0) / (t1 - t0));
    D3 a2 = Mix(p1, p2, (t2 - t) / (t2 - t1), (t - t1) / (t2 - t1));
    D3 a3 = Mix(p2, p3, (t3 - t) / (t3 - t2), (t - t2) / (t3 - t2));
    D3 b1 = Mix(a1, a2, (t2 - t) / (t2 - t0), (t - t0) / (t2 - t0));
    D3 b2 = Mix(a2, a3, (t3 - t) / (t3 - t1), (t - t1) / (t3 - t1));
    return Mix(b1, b2, (t2 - t) / (t2 - t1), (t - t1) / (t2 - t1));
}

// Samples per segment for the arc-length table: fine enough that the chord error stays far below a
// millimetre on level-sized curves. Clamped before the cast: the chord between points near float range
// is infinite as a float.
int SamplesFor(double chord) {
    const double n = std::ceil(chord * 16);
    return n < 32 || std::isnan(n) ? 32 : (n > 1024 ? 1024 : static_cast<int>(n));
}

// A curve between points near float range can swing past it; such a point stays at the edge.
float ToFloat(double v) {
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(std::isnan(v) ? v : std::clamp(v, -kMax, kMax));
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Exact, so that the cache always sees a change; Vector3's == is approximate and never holds for an
// infinite point (inf - inf is not a number), which made every look rebuild the table, and recurse.
bool SamePoints(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(Vector3)) != 0) return false;
    return true;
}
}  // namespace

void Spline::Refresh() const {
    const uint64_t version = gameObject() ? transform().WorldVersion() : 0;
    if (built && version == cachedVersion && SamePoints(cachedPoints, points)) return;
    built = true;
    cachedVersion = version;
    cachedPoints = points;
    world.clear();
    for (const Vector3& p : points) {
        Vector3 w = gameObject() ? transform().TransformPoint(p) : p;
        // A point outside float range has no place on a curve. Repeated points would give a zero knot
        // interval; they add nothing to the shape.
        if (!Finite(w)) continue;
        if (world.empty() || Vector3::Distance(world.back(), w) > 1e-6f) world.push_back(w);
    }
    table.clear();
    table.push_back({0, 0});
    const int segments = world.size() < 2 ? 0 : static_cast<int>(world.size()) - 1;
    for (int i = 0; i < segments; ++i) {
        const int n = SamplesFor(Vector3::Distance(world[i], world[i + 1]));
        D3 prev = ToD(Curve(i));
        for (int k = 1; k <= n; ++k) {
            const double u = i + static_cast<double>(k) / n;
            D3 cur = ToD(Curve(u));
            table.push_back({u, table.back().length + Dist(prev, cur)});
            prev = cur;
        }
    }
}

int Spline::SegmentCount() const {
    Refresh();
    return world.size() < 2 ? 0 : static_cast<int>(world.size()) - 1;
}

Vector3 Spline::Evaluate(double u) const {
    Refresh();
    return Curve(u);
}

Vector3 Spline::Curve(double u) const {
    if (world.empty()) return gameObject() ? transform().position() : Vector3::zero();
    if (world.size() == 1) return world[0];
    const int segments = static_cast<int>(world.size()) - 1;
    u = std::isnan(u) ? 0.0 : std::clamp(u, 0.0, static_cast<double>(segments));
    int i = std::min(static_cast<int>(std::floor(u)), segments - 1);
    const double s = u - i;
    const D3 p1 = ToD(world[i]), p2 = ToD(world[i + 1]);
    // Mirrored end points keep the ends' tangents along their first and last segments.
    const D3 p0 = i > 0 ? ToD(world[i - 1]) : Mix(p1, p2, 2, -1);
    const D3 p3 = i + 2 < static_cast<int>(world.size()) ? ToD(world[i + 2]) : Mix(p2, p1, 2, -1);
    D3 r = Segment(p0, p1, p2, p3, s);
    return Vector3(ToFloat(r.x), ToFloat(r.y), ToFloat(r.z));
}

double Spline::Length() const {
    Refresh();
    return table.back().length;
}

Vector3 Spline::PointAt(double fraction) const {
    Refresh();
    const double total = table.back().length;
    if (total <= 0) return Evaluate(0);
    const double target = std::clamp(fraction, 0.0, 1.0) * total;
    auto it = std::lower_bound(table.begin(), table.end(), target,
                               [](const Sample& s, double v) { return s.length < v; });
    if (it == table.begin()) return Evaluate(0);
    if (it == table.end()) return Evaluate(table.back().u);
    const Sample& b = *it;
    const Sample& a = *(it - 1);
    const double span = b.length - a.length;
    const double w = span > 0 ? (target - a.length) / span : 0;
    return Evaluate(a.u + (b.u - a.u) * w);
}

double Spline::Travel(double from, double distance) const {
    const double total = Length();
    if (total <= 0) return 1.0;
    return std::clamp(std::clamp(from, 0.0, 1.0) + distance / total, 0.0, 1.0);
}

}  // namespace engine
