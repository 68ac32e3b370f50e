/*
 * Builds, combines, applies and inverts the transforms that take points from object space to clip
 * space. Points are column vectors, so in A * B the right-hand matrix acts first, and a full chain
 * reads projection * view * model. The affine builders start from the identity that a default
 * matrix holds and overwrite what differs, while the product and the perspective matrix start from
 * zero. Camera matrices come from an eye and three axes, which the other camera builders derive
 * from a rotation or a target.
 */
#pragma once
// Column-major 4x4 matrix (m[col * 4 + row]), laid out as OpenGL expects.
// The engine's world is left-handed (x right, y up, z into the screen): a camera looks along its
// rotation * (0,0,1), so LookAt takes right = up x forward. Eye space follows OpenGL (looking down -z),
// which lets Perspective and Orthographic produce the usual clip space with z in [-1, 1].
#include <cmath>
#include <cstring>

#include "engine/core/Math.h"

namespace engine {

struct Matrix4 {
    // Builders such as Translate and Scale depend on this identity default for the entries they
    // leave alone.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4 Identity() { return Matrix4{}; }
    static Matrix4 Zero() {
        Matrix4 r;
        std::memset(r.m, 0, sizeof(r.m));
        return r;
    }

    float& operator()(int row, int col) { return m[col * 4 + row]; }
    float operator()(int row, int col) const { return m[col * 4 + row]; }
    const float* Data() const { return m; }

    Matrix4 operator*(const Matrix4& b) const {
        Matrix4 r = Zero();
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) {
                // Column c of the result is the sum of this matrix's columns weighted by column c
                // of b. Skipping zero weights saves much of the work for affine matrices.
                float bk = b.m[c * 4 + k];
                if (bk == 0.0f) continue;
                for (int row = 0; row < 4; ++row) r.m[c * 4 + row] += m[k * 4 + row] * bk;
            }
        return r;
    }

    static Matrix4 Translate(const Vector3& t) {
        Matrix4 r;
        // Entries 12 to 14 are the top of the fourth column, which a point's implicit w of 1 adds
        // in.
        r.m[12] = t.x;
        r.m[13] = t.y;
        r.m[14] = t.z;
        return r;
    }
    static Matrix4 Scale(const Vector3& s) {
        Matrix4 r;
        r.m[0] = s.x;
        r.m[5] = s.y;
        r.m[10] = s.z;
        return r;
    }
    static Matrix4 Rotate(const Quaternion& q) {
        // The formulas below assume unit length; without this, a drifted quaternion would distort
        // the result.
        Quaternion n = q.normalized();
        float x = n.x, y = n.y, z = n.z, w = n.w;
        Matrix4 r;
        r.m[0] = 1 - 2 * (y * y + z * z);
        r.m[1] = 2 * (x * y + w * z);
        r.m[2] = 2 * (x * z - w * y);
        r.m[4] = 2 * (x * y - w * z);
        r.m[5] = 1 - 2 * (x * x + z * z);
        r.m[6] = 2 * (y * z + w * x);
        r.m[8] = 2 * (x * z + w * y);
        r.m[9] = 2 * (y * z - w * x);
        r.m[10] = 1 - 2 * (x * x + y * y);
        return r;
    }
    // Translate * Rotate * Scale, built directly.
    static Matrix4 TRS(const Vector3& pos, const Quaternion& rot, const Vector3& scale) {
        Matrix4 r = Rotate(rot);
        // Scaling on the right of a rotation multiplies whole columns, so column 0 takes scale.x
        // and so on. The object is therefore scaled along its own axes before it turns, and the
        // position stays unscaled.
        for (int row = 0; row < 3; ++row) {
            r.m[0 + row] *= scale.x;
            r.m[4 + row] *= scale.y;
            r.m[8 + row] *= scale.z;
        }
        r.m[12] = pos.x;
        r.m[13] = pos.y;
        r.m[14] = pos.z;
        return r;
    }

    static Matrix4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
        // Unusable values are replaced, so a window of zero height or swapped planes still gives a
        // finite matrix.
        if (aspect <= 0.0f) aspect = 1.0f;
        if (nearZ <= 0.0f) nearZ = 0.01f;
        if (farZ <= nearZ) farZ = nearZ + 1.0f;
        // Cotangent of half the vertical field of view: 90 degrees gives 1. The clamp avoids the
        // zero tangent at 0 degrees and the pole at 180.
        float f = 1.0f / std::tan(Mathf::Clamp(fovYDegrees, 1.0f, 179.0f) * Mathf::Deg2Rad * 0.5f);
        Matrix4 r = Zero();
        r.m[0] = f / aspect;
        r.m[5] = f;
        // Together with entry 14 this maps the near plane to -1 and the far plane to 1. For near 1
        // and far 3 the entries are -2 and -3: eye z -1 gives -1 / 1 = -1, and eye z -3 gives 3 /
        // 3 = 1.
        r.m[10] = (farZ + nearZ) / (nearZ - farZ);
        // Puts -z into w, so the later division by w makes distant things smaller.
        r.m[11] = -1.0f;
        r.m[14] = 2.0f * farZ * nearZ / (nearZ - farZ);
        return r;
    }
    static Matrix4 Orthographic(float left, float right, float bottom, float top, float nearZ, float farZ) {
        // An empty range is widened by one unit to avoid dividing by zero. A reversed range is
        // kept and mirrors that axis.
        if (right == left) right = left + 1.0f;
        if (top == bottom) top = bottom + 1.0f;
        if (farZ == nearZ) farZ = nearZ + 1.0f;
        Matrix4 r;
        r.m[0] = 2.0f / (right - left);
        r.m[5] = 2.0f / (top - bottom);
        r.m[10] = -2.0f / (farZ - nearZ);
        // Centres the range: for left 0 and right 1280 this is -1, so x 0 maps to -1 and x 1280 to
        // 2 - 1 = 1.
        r.m[12] = -(right + left) / (right - left);
        r.m[13] = -(top + bottom) / (top - bottom);
        r.m[14] = -(farZ + nearZ) / (farZ - nearZ);
        return r;
    }

    // View matrix of a camera at eye with the given unit axes (left-handed world, see the top).
    static Matrix4 View(const Vector3& eye, const Vector3& right, const Vector3& up, const Vector3& forward) {
        Matrix4 r;
        // The axes go into rows, which is the transpose of the camera's rotation and, for
        // perpendicular unit axes, its inverse. Scaled or skewed axes would give a wrong view.
        r.m[0] = right.x;
        r.m[4] = right.y;
        r.m[8] = right.z;
        r.m[1] = up.x;
        r.m[5] = up.y;
        r.m[9] = up.z;
        // Negated because eye space looks down -z while the camera looks along forward.
        r.m[2] = -forward.x;
        r.m[6] = -forward.y;
        r.m[10] = -forward.z;
        r.m[12] = -Vector3::Dot(right, eye);
        r.m[13] = -Vector3::Dot(up, eye);
        // Positive because the third row is already negated. With the eye at (0,0,-10) looking
        // along +z this is -10, which puts the origin 10 units in front of the camera.
        r.m[14] = Vector3::Dot(forward, eye);
        return r;
    }
    // The rotation should be unit length, since rotating the axes does not normalise it.
    static Matrix4 View(const Vector3& eye, const Quaternion& rotation) {
        return View(eye, rotation * Vector3::right(), rotation * Vector3::up(),
                    rotation * Vector3::forward());
    }
    static Matrix4 LookAt(const Vector3& eye, const Vector3& target, const Vector3& upHint) {
        Vector3 f = (target - eye).normalized();
        // Eye and target coincide, so there is no direction to take; look along +z.
        if (f.sqrMagnitude() < 1e-10f) f = Vector3::forward();
        Vector3 r = Vector3::Cross(upHint, f).normalized();
        // The hint is parallel to the view direction or has no length. The substitute is up unless
        // the view is itself nearly vertical, and then forward, so the second cross product cannot
        // vanish.
        if (r.sqrMagnitude() < 1e-10f) {
            Vector3 alt = std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::forward();
            r = Vector3::Cross(alt, f).normalized();
        }
        // Already unit length, as f and r are perpendicular unit vectors. The hint itself need not
        // be perpendicular to the view.
        Vector3 u = Vector3::Cross(f, r);
        return View(eye, r, u, f);
    }

    Vector3 MultiplyPoint(const Vector3& p) const {
        float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
        float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
        float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
        float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        // Affine matrices give w of exactly 1 and skip the division. A w of almost zero has no
        // finite point, so the undivided coordinates are returned.
        if (w != 1.0f && std::fabs(w) > 1e-20f) return {x / w, y / w, z / w};
        return {x, y, z};
    }
    // Leaves out the fourth column, so translation has no effect; use it for directions and
    // offsets. There is no division by w either.
    Vector3 MultiplyVector(const Vector3& d) const {
        return {m[0] * d.x + m[4] * d.y + m[8] * d.z, m[1] * d.x + m[5] * d.y + m[9] * d.z,
                m[2] * d.x + m[6] * d.y + m[10] * d.z};
    }
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

    Matrix4 Transposed() const {
        Matrix4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) r.m[c * 4 + row] = m[row * 4 + c];
        return r;
    }

    // General inverse; a singular matrix gives the identity.
    Matrix4 Inverse() const {
        const float* a = m;
        float inv[16];
        // The entries of inv are signed 3x3 cofactors, already placed in transposed order, so
        // dividing them by the determinant gives the inverse.
        inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
                 a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
        inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
                 a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
        inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
                 a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
        inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
                  a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
        inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
                 a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
        inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
                 a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
        inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
                 a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
        inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
                  a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
        inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
                 a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
        inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
                 a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
        inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
                  a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
        inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
                  a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
        inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
                 a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
        inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
                 a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
        inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
                  a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
        inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
                  a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
        // Expands along the first column and reuses the cofactors above; double limits the loss
        // when large terms cancel.
        double det =
            double(a[0]) * inv[0] + double(a[1]) * inv[4] + double(a[2]) * inv[8] + double(a[3]) * inv[12];
        // The bound is absolute, and the determinant shrinks with the cube of a uniform scale: a
        // scale of 1e-11 gives 1e-33 and counts as singular. It also keeps 1 / det within float
        // range. The caller gets no sign that the identity is a fallback.
        if (std::fabs(det) < 1e-30) return Identity();
        Matrix4 r;
        float invDet = float(1.0 / det);
        for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * invDet;
        return r;
    }
};

}  // namespace engine
