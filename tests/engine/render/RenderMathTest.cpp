/*
 * Checks the arithmetic behind what is drawn: transform and camera matrices, the mapping between
 * canvas units and window pixels, and the generated meshes. The tests work on plain values and
 * open no window. Expected results are either worked out by hand or reached by a second route,
 * such as a quaternion against a matrix. The tests share only a comparison helper, so they do not
 * depend on their order.
 */
#include <gtest/gtest.h>

#include "engine/core/Matrix4.h"
#include "engine/ui/CanvasMapping.h"
#include "engine/render/FrameDesc.h"
#include "engine/render/Geometry.h"

using namespace engine;
using namespace engine::render;

namespace {

// Compares each axis on its own, so a failure shows which one is off. Failures do not stop the
// caller.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(RenderMatrix, TrsMatchesQuaternionAndInverseUndoesIt) {
    Quaternion q = Quaternion::Euler(30, 45, -20);
    Matrix4 m = Matrix4::TRS({1, 2, 3}, q, {2, 0.5f, 3});
    Vector3 p{0.3f, -1.2f, 2.0f};
    // Scale applies first, then rotation, then translation: p times {2, 0.5, 3} is {0.6, -0.6, 6},
    // which is rotated and then moved by {1, 2, 3}.
    ExpectNear(m.MultiplyPoint(p), Vector3{1, 2, 3} + q * Vector3{0.6f, -0.6f, 6.0f});
    // A direction is scaled and rotated but must not pick up the translation.
    ExpectNear(m.MultiplyVector({0, 1, 0}), q * Vector3{0, 0.5f, 0});
    Matrix4 id = m.Inverse() * m;
    // The diagonal of a flat 4x4 array sits at 0, 5, 10 and 15, whether it is stored by rows or by
    // columns.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(id.m[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-5f) << i;
    // A singular matrix inverts to the identity rather than to infinities.
    Matrix4 flat = Matrix4::Scale({1, 0, 1}).Inverse();
    for (float v : flat.m) EXPECT_TRUE(std::isfinite(v));
}

TEST(RenderMatrix, CameraSeesWorldRightOnScreenRightAndTargetInFront) {
    // The world is left-handed: a camera looking along +z with y up sees +x on its right.
    CameraDesc cam;
    cam.position = {0, 0, -10};
    cam.rotation = Quaternion::identity();
    Matrix4 vp = cam.ProjectionMatrix(16.0f / 9.0f) * cam.ViewMatrix();
    Vector3 right = vp.MultiplyPoint({2, 0, 0});
    Vector3 up = vp.MultiplyPoint({0, 2, 0});
    Vector3 centre = vp.MultiplyPoint({0, 0, 0});
    EXPECT_GT(right.x, 0.1f);
    EXPECT_GT(up.y, 0.1f);
    // Passing the point's own z back leaves only x and y to be compared.
    ExpectNear(centre, {0, 0, centre.z});
    EXPECT_GT(centre.z, -1.0f);
    EXPECT_LT(centre.z, 1.0f);
    // Behind the camera is outside clip space.
    float behind = vp.MultiplyPoint({0, 0, -10.1f}).z;
    // The perspective divide may throw such a point past either end of the depth range, so both
    // sides are accepted.
    EXPECT_TRUE(behind < -1.0f || behind > 1.0f) << behind;

    // LookAt agrees with the rotation-based view.
    Quaternion look = Quaternion::LookRotation(Vector3{1, -0.5f, 2}.normalized());
    Matrix4 a = Matrix4::View({3, 4, 5}, look);
    // The target is the eye plus the unnormalized direction, so its distance must not affect the
    // view.
    Matrix4 b = Matrix4::LookAt({3, 4, 5}, Vector3{3, 4, 5} + Vector3{1, -0.5f, 2}, Vector3::up());
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-4f) << i;

    cam.orthographic = true;
    cam.orthographicSize = 5;
    Matrix4 ortho = cam.ProjectionMatrix(2.0f) * cam.ViewMatrix();
    // A half-height of 5 at aspect 2 gives a half-width of 10, so {10, 5} is the top right corner
    // of the view.
    ExpectNear(ortho.MultiplyPoint({10, 5, 0}), {1, 1, ortho.MultiplyPoint({10, 5, 0}).z});
}

TEST(RenderCanvas, ReferenceLayoutStaysInsideEveryWindowShape) {
    struct Case {
        int w, h;
        float scale;
    };
    // The expected scale is the smaller of w / 1920 and h / 1080: 800x600 gives 0.417 against
    // 0.556, so the width decides.
    const Case cases[] = {{1280, 720, 720.0f / 1080},
                          {800, 600, 800.0f / 1920},
                          {1920, 1080, 1.0f},
                          {2560, 1080, 1.0f},
                          {600, 900, 600.0f / 1920}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        CanvasMapping m = CanvasMapping::ForWindow(c.w, c.h);
        EXPECT_NEAR(m.scale, c.scale, 1e-5f);
        for (Vector2 corner : {Vector2{0, 0}, Vector2{1920, 0}, Vector2{0, 1080}, Vector2{1920, 1080}}) {
            Vector2 p = m.ToPixels(corner);
            EXPECT_GE(p.x, -0.01f);
            EXPECT_LE(p.x, float(c.w) + 0.01f);
            EXPECT_GE(p.y, -0.01f);
            EXPECT_LE(p.y, float(c.h) + 0.01f);
        }
        // The canvas is centred: equal margins left and right, top and bottom.
        Vector2 lo = m.ToPixels({0, 0}), hi = m.ToPixels({1920, 1080});
        EXPECT_NEAR(lo.x, float(c.w) - hi.x, 0.01f);
        EXPECT_NEAR(lo.y, float(c.h) - hi.y, 0.01f);
        Vector2 back = m.ToCanvas(m.ToPixels({123, 456}));
        EXPECT_NEAR(back.x, 123, 1e-3f);
        EXPECT_NEAR(back.y, 456, 1e-3f);
    }
    // Wide windows are height-matched: the full height is used and the sides get the margin.
    CanvasMapping wide = CanvasMapping::ForWindow(2560, 1080);
    // At scale 1 the canvas takes 1920 of 2560 pixels, and the spare 640 are split into 320 per
    // side.
    EXPECT_FLOAT_EQ(wide.offsetX, 320);
    EXPECT_FLOAT_EQ(wide.offsetY, 0);
    // A degenerate size does not divide by zero.
    CanvasMapping zero = CanvasMapping::ForWindow(0, 0);
    EXPECT_GT(zero.scale, 0);
}

TEST(RenderGeometry, EveryPrimitiveIsClosedOutwardAndUnitSized) {
    struct Case {
        MeshKind kind;
        // Half-sizes measured from the origin: the capsule is 2 units tall and 1 wide.
        Vector3 extents;
        bool closed;
    };
    const Case cases[] = {{MeshKind::Box, {0.5f, 0.5f, 0.5f}, true},
                          {MeshKind::Sphere, {0.5f, 0.5f, 0.5f}, true},
                          {MeshKind::Capsule, {0.5f, 1.0f, 0.5f}, true},
                          {MeshKind::Cylinder, {0.5f, 1.0f, 0.5f}, true},
                          {MeshKind::Quad, {0.5f, 0.5f, 0.0f}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        MeshData m = Geometry::Build(c.kind);
        ASSERT_FALSE(m.indices.empty());
        // The triangle loop reads three indices at a time, so a leftover would take it past the
        // end.
        ASSERT_EQ(m.indices.size() % 3, 0u);
        Vector3 hi;
        for (const MeshVertex& v : m.vertices) {
            hi = {std::max(hi.x, std::fabs(v.px)), std::max(hi.y, std::fabs(v.py)),
                  std::max(hi.z, std::fabs(v.pz))};
        }
        // The tolerance leaves room for round shapes whose vertices miss the exact extreme.
        ExpectNear(hi, c.extents, 0.015f);
        EXPECT_FLOAT_EQ(m.halfHeight, c.extents.y);
        // Every triangle faces away from the centre (the quad towards -z, a default camera).
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                             &d = m.vertices[m.indices[i + 2]];
            Vector3 pa{a.px, a.py, a.pz}, pb{b.px, b.py, b.pz}, pd{d.px, d.py, d.pz};
            // The normal follows the winding order, so swapping two indices flips its sign.
            // Comparing it with the triangle's centroid works because the closed shapes are convex
            // and centred on the origin. A triangle without area gives zero and fails too.
            Vector3 n = Vector3::Cross(pb - pa, pd - pa);
            Vector3 out = c.closed ? (pa + pb + pd) / 3.0f : Vector3{0, 0, -1};
            ASSERT_GT(Vector3::Dot(n, out), 0.0f) << "triangle " << i / 3;
        }
    }
}
