#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Spline.h"

using engine::Engine;
using engine::Spline;
using engine::Vector3;

namespace {

class SplineTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }
    Spline* Make(std::vector<Vector3> points, Vector3 at = {}) {
        engine::Object* o = Engine::CreateObject("spline");
        o->transform().SetPosition(at);
        auto* s = o->AddComponent<Spline>();
        s->points = std::move(points);
        return s;
    }
};

// The raw curve sampled densely with the arc length at each sample, independent of the spline's own
// table; ArcLengthTo reads the arc length at the sample nearest a point.
struct DenseCurve {
    std::vector<Vector3> at;
    std::vector<double> along;
    explicit DenseCurve(const Spline& s, int n = 200000) {
        const double umax = s.SegmentCount();
        for (int i = 0; i <= n; ++i) {
            at.push_back(s.Evaluate(umax * i / n));
            along.push_back(i == 0 ? 0.0 : along.back() + Vector3::Distance(at[i - 1], at[i]));
        }
    }
    double ArcLengthTo(const Vector3& p) const {
        size_t best = 0;
        for (size_t i = 1; i < at.size(); ++i)
            if ((at[i] - p).sqrMagnitude() < (at[best] - p).sqrMagnitude()) best = i;
        return along[best];
    }
};

}  // namespace

TEST_F(SplineTest, FractionsAreShareOfArcLengthNotOfControlPoints) {
    // Unevenly spaced points on a line: a fraction of the points would bunch up, a fraction of the
    // length does not. Placed away from the origin to include the object's transform.
    Spline* s = Make({{0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {6, 0, 0}, {20, 0, 0}}, {3, 2, 0});
    EXPECT_NEAR(s->Length(), 20, 1e-3);
    for (double f : {0.0, 0.05, 0.25, 0.3, 0.5, 0.77, 1.0}) {
        Vector3 p = s->PointAt(f);
        EXPECT_NEAR(p.x, 3 + 20 * f, 2e-3) << f;
        EXPECT_NEAR(p.y, 2, 1e-4) << f;
    }
    EXPECT_NEAR(s->Travel(0.25, 5), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(s->Travel(0.9, 5), 1.0);
    EXPECT_NEAR(s->PointAt(-1).x, 3, 1e-4);
    EXPECT_NEAR(s->PointAt(2).x, 23, 1e-4);
}

TEST_F(SplineTest, StepsOfEqualDistanceAreEqualAlongACurve) {
    // A half circle of radius 10 through unevenly spaced points, and a bend.
    std::vector<Vector3> pts;
    for (double a : {0.0, 0.3, 0.5, 1.2, 1.6, 2.4, 2.9, 3.14159265}) pts.push_back({float(10 * std::cos(a)), float(10 * std::sin(a)), 0});
    pts.push_back({-14, -3, 0});
    Spline* s = Make(pts);
    // The curve passes through its control points.
    for (const Vector3& p : pts) EXPECT_LT(Vector3::Distance(s->Evaluate(&p - pts.data()), p), 1e-4f);

    const double spacing = 1.5;
    const DenseCurve dense(*s);
    std::vector<double> arcs;
    for (double f = 0; f < 1 - 1e-9; f = s->Travel(f, spacing)) arcs.push_back(dense.ArcLengthTo(s->PointAt(f)));
    ASSERT_GT(arcs.size(), 15u);
    EXPECT_EQ(arcs.size(), static_cast<size_t>(std::ceil(s->Length() / spacing)));
    for (size_t i = 1; i < arcs.size(); ++i) EXPECT_NEAR(arcs[i] - arcs[i - 1], spacing, 0.01) << "step " << i;
}

TEST_F(SplineTest, DegenerateSplinesStayAtTheirStart) {
    Spline* none = Make({}, {4, 5, 0});
    EXPECT_EQ(none->Length(), 0);
    EXPECT_LT(Vector3::Distance(none->PointAt(0.5), {4, 5, 0}), 1e-6f);
    EXPECT_DOUBLE_EQ(none->Travel(0, 1), 1.0);

    Spline* one = Make({{1, 1, 0}, {1, 1, 0}});
    EXPECT_EQ(one->Length(), 0);
    EXPECT_EQ(one->SegmentCount(), 0);
    EXPECT_LT(Vector3::Distance(one->PointAt(0.7), {1, 1, 0}), 1e-6f);

    // Repeated points inside a curve are ignored rather than breaking it.
    Spline* rep = Make({{0, 0, 0}, {5, 0, 0}, {5, 0, 0}, {10, 0, 0}});
    EXPECT_NEAR(rep->Length(), 10, 1e-3);
    EXPECT_NEAR(rep->PointAt(0.5).x, 5, 1e-3);
}

TEST_F(SplineTest, ChangesToPointsOrPlacementAreSeen) {
    Spline* s = Make({{0, 0, 0}, {10, 0, 0}});
    EXPECT_NEAR(s->Length(), 10, 1e-4);
    s->points.push_back({10, 10, 0});
    EXPECT_GT(s->Length(), 19);
    s->points = {{0, 0, 0}, {4, 0, 0}};
    s->transform().SetLocalScale({2, 2, 2});
    EXPECT_NEAR(s->Length(), 8, 1e-4);
    s->transform().SetPosition({1, 0, 0});
    EXPECT_NEAR(s->PointAt(1).x, 9, 1e-4);
}

TEST_F(SplineTest, PointsOutsideFloatRangeAreLeftOutOfTheCurve) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (const Vector3& bad : {Vector3(inf, 0, 0), Vector3(0, -inf, 0), Vector3(nan, 0, 0)}) {
        Spline* s = Make({{0, 0, 0}, {5, 0, 0}, bad, {10, 0, 0}});
        EXPECT_EQ(s->SegmentCount(), 2);
        EXPECT_NEAR(s->Length(), 10, 1e-3);
        EXPECT_NEAR(s->PointAt(0.5).x, 5, 1e-3);
    }
    // A scale that carries finite points past float range leaves only the start.
    Spline* far = Make({{0, 0, 0}, {10, 0, 0}});
    far->transform().SetLocalScale({1e38f, 1, 1});
    EXPECT_EQ(far->Length(), 0);
    EXPECT_DOUBLE_EQ(far->Travel(0, 1), 1.0);
}

TEST_F(SplineTest, PointsNearFloatRangeKeepAFiniteCurve) {
    // Distances between such points overflow a float, and differences of them never compare equal.
    const float big = 3.4e38f;
    // The sharp turn at the edge swings the curve past it.
    Spline* s = Make({{0, 0, 0}, {big, 0, 0}, {-big, 1, 0}, {big, -big, 0}, {big, big, 0}});
    const double length = s->Length();
    EXPECT_TRUE(std::isfinite(length));
    EXPECT_GT(length, 1.3e39);
    for (int i = 0; i <= 100; ++i) {
        const Vector3 p = s->PointAt(i / 100.0);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
    }
    const double step = s->Travel(0.2, 1e38);
    EXPECT_GT(step, 0.2);
    EXPECT_LT(step, 1.0);
    // Once sane again, the curve follows.
    s->points = {{0, 0, 0}, {3, 0, 0}};
    EXPECT_NEAR(s->Length(), 3, 1e-4);
}
