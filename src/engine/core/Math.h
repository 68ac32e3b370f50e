/*
 * Supplies the scalar helpers, vectors, quaternions and colours that the rest of the engine
 * computes with. The types are plain values: operations return new ones, apart from the compound
 * assignments, the mutable index and the velocity that the spring updates in place. Rotations are
 * built from normalised axes and half angles, and rotating a vector or inverting a quaternion
 * relies on unit length. Degenerate input such as a tiny vector mostly gets a fixed fallback in
 * place of a division by nearly zero.
 */
#pragma once
// Small vector maths with the conventions the game code expects: degrees for angles,
// a zero or tiny vector normalises to zero, y up, x along the course, z depth.
#include <algorithm>
#include <cmath>

namespace engine {

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1.401298e-45f;
// A NaN fails both comparisons and comes back unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// Never undefined when lo > hi: lo wins, like the original engine's clamp.
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Extrapolates when t is outside 0..1: from 0 to 10 with t 1.5 gives 15.
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Works for a falling range too: a 10, b 0, v 2.5 gives -7.5 / -10 = 0.75. Equal ends give 0 in
// place of a division by zero.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
// Zero counts as positive, so the result is never 0.
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
// The tolerance grows with the larger value, about 0.001 near 1000. The tiny floor lets two zeros
// pass the strict comparison.
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1e-44f);
}
// floor rounds towards minus infinity, so negatives wrap upwards: -30 with length 360 gives -30 +
// 360 = 330. The clamp catches rounding that lands just outside the range. length must be
// positive.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
// Rises from 0 to length and falls back over a period of twice the length: t 5 with length 3 gives
// 3 - |5 - 3| = 1.
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
// Eases in and out with 3t² - 2t³: from 0 to 10 at t 0.25 the weight is 0.15625 and the result
// 1.5625.
inline float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
inline float MoveTowards(float cur, float target, float maxDelta) {
    // Landing exactly on target prevents an overshoot that would make repeated calls jitter around
    // it.
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + Sign(target - cur) * maxDelta;
}
// Signed shortest turn from a to b, above -180 and up to 180: from 350 to 10 gives 20, from 10 to
// 350 wraps to 340 and gives -20.
inline float DeltaAngle(float a, float b) {
    float d = Repeat(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
}  // namespace Mathf

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    Vector2 operator/(float s) const { return {x / s, y / s}; }
    // Exact comparison, unlike the tolerant one in Vector3.
    bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    float magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // An index other than 0 or 1 reads z; there is no range check.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // The cut-off keeps rounding noise in a tiny vector from becoming a full-length direction.
    // Callers below detect the failure by testing the result for zero length.
    Vector3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? *this / m : zero();
    }
    // Approximate equality: squared distance below 1e-10.
    bool operator==(const Vector3& o) const { return (*this - o).sqrMagnitude() < 1e-10f; }
    // Shares the tolerance of ==, so vectors 5e-6 apart do not count as different.
    bool operator!=(const Vector3& o) const { return !(*this == o); }
    static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, as swapping the arguments flips the sign. right x up gives forward, and up x
    // forward gives right, which LookRotation relies on.
    static Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        t = Mathf::Clamp01(t);
        return a + (b - a) * t;
    }
    static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
    static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 MoveTowards(const Vector3& cur, const Vector3& target, float maxDelta) {
        Vector3 d = target - cur;
        float m = d.magnitude();
        // The zero test also covers a negative maxDelta, where the first test fails and the
        // division by m would follow.
        if (m <= maxDelta || m == 0.0f) return target;
        return cur + d / m * maxDelta;
    }
    // Unsigned angle in degrees, 0 to 180; it is 0 when either vector has almost no length.
    static float Angle(const Vector3& a, const Vector3& b) {
        float den = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
        if (den < 1e-15f) return 0.0f;
        // Rounding can push the cosine just past 1, where acos would return NaN.
        return std::acos(Mathf::Clamp(Dot(a, b) / den, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // Dividing by n·n means n need not be unit length: v (3,4,0) on n (2,0,0) gives 6 / 4 = 1.5
    // times n, which is (3,0,0).
    static Vector3 Project(const Vector3& v, const Vector3& n) {
        float d = Dot(n, n);
        return d < 1e-15f ? zero() : n * (Dot(v, n) / d);
    }
    static Vector3 ClampMagnitude(const Vector3& v, float maxLen) {
        float m = v.magnitude();
        return m > maxLen && m > 0 ? v / m * maxLen : v;
    }
    // Critically damped spring with no speed limit.
    static Vector3 SmoothDamp(const Vector3& cur, const Vector3& target, Vector3& velocity, float smoothTime,
                              float dt) {
        // Keeps omega finite when smoothTime is zero or negative.
        smoothTime = std::max(0.0001f, smoothTime);
        float omega = 2.0f / smoothTime;
        float x = omega * dt;
        // A rational approximation of exp(-x). It stays between 0 and 1 for any non-negative x, so
        // a long frame damps harder and does not blow up.
        float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
        Vector3 change = cur - target;
        Vector3 temp = (velocity + change * omega) * dt;
        // velocity carries the spring's state, so the caller must pass the same variable back on
        // the next step.
        velocity = (velocity - temp * omega) * e;
        Vector3 out = target + (change + temp) * e;
        // Positive when out lies beyond target in the direction of travel. Snapping to target
        // there stops oscillation, and the velocity below becomes zero because out now equals
        // target.
        if (Dot(target - cur, out - target) > 0) {
            out = target;
            velocity = (out - target) / dt;
        }
        return out;
    }
};
inline Vector3 operator*(float s, const Vector3& v) { return v * s; }

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    // The product applies q first and then this one, so a parent's rotation goes on the left.
    Quaternion operator*(const Quaternion& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Rotates without building a matrix, and is right only for a unit quaternion. With 90 degrees
    // about up, (0, 0.707, 0, 0.707), forward becomes right: t is (1.414,0,0), t * w adds (1,0,0),
    // and the last cross product removes the z part.
    Vector3 operator*(const Vector3& v) const {
        Vector3 u{x, y, z};
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
    // q and -q are the same rotation, hence the absolute value. The test expects unit quaternions.
    bool operator==(const Quaternion& o) const {
        return std::fabs(x * o.x + y * o.y + z * o.z + w * o.w) > 1.0f - 1e-6f;
    }
    Quaternion normalized() const {
        float m = std::sqrt(x * x + y * y + z * z + w * w);
        return m < 1e-12f ? identity() : Quaternion{x / m, y / m, z / m, w / m};
    }
    // The conjugate, which equals the inverse only at unit length.
    static Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
    static Quaternion AngleAxis(float degrees, const Vector3& axis) {
        Vector3 n = axis.normalized();
        // Quaternions store half the angle; the axis is normalised above so that its length cannot
        // scale the result.
        float h = degrees * Mathf::Deg2Rad * 0.5f;
        float s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
    // Rotation order z, then x, then y (applied to a vector in that order).
    static Quaternion Euler(float ex, float ey, float ez) {
        return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) * AngleAxis(ez, Vector3::forward());
    }
    static Quaternion Euler(const Vector3& e) { return Euler(e.x, e.y, e.z); }
    // Euler angles in 0..360, matching Euler().
    Vector3 eulerAngles() const {
        Quaternion q = normalized();
        // Sine of the x angle, from the same rotation order that Euler() composes.
        float sinx = 2.0f * (q.w * q.x - q.y * q.z);
        float ex, ey, ez;
        // Near 90 degrees up or down, the y and z turns share one axis and cannot be told apart,
        // so z is set to 0 and y takes the whole turn. This also keeps asin away from arguments
        // beyond 1.
        if (std::fabs(sinx) > 0.99999f) {
            ex = std::copysign(90.0f, sinx);
            ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * Mathf::Rad2Deg;
            ez = 0.0f;
        } else {
            ex = std::asin(sinx) * Mathf::Rad2Deg;
            ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * Mathf::Rad2Deg;
            ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * Mathf::Rad2Deg;
        }
        // Brings -90 to 270 and snaps values within 1e-4 of 360 to 0, so a rounding error just
        // below zero does not read as almost a full turn.
        auto wrap = [](float a) {
            a = std::fmod(a, 360.0f);
            if (a < 0) a += 360.0f;
            if (a >= 360.0f - 1e-4f) a = 0.0f;
            return a;
        };
        return {wrap(ex), wrap(ey), wrap(ez)};
    }
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
        Vector3 a = from.normalized(), b = to.normalized();
        float d = Vector3::Dot(a, b);
        if (d > 0.999999f) return identity();
        // Opposite directions have no unique axis, so one perpendicular to a is chosen. right
        // serves unless a lies along it, and then up does.
        if (d < -0.999999f) {
            Vector3 axis = Vector3::Cross(Vector3::right(), a);
            if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
            return AngleAxis(180.0f, axis);
        }
        Vector3 c = Vector3::Cross(a, b);
        // Normalising (a x b, 1 + a·b) gives the half-angle quaternion without trigonometry: right
        // to up gives (0,0,1,1), a 90-degree turn about z. A zero-length input ends up as the
        // identity.
        return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
    }
    // Turns the z axis onto forward and keeps the y axis as near to upHint as it can.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& upHint = Vector3::up()) {
        Vector3 f = forward.normalized();
        if (f.sqrMagnitude() < 1e-10f) return identity();
        Vector3 r = Vector3::Cross(upHint, f).normalized();
        // forward is parallel to the hint, so roll is undefined; the shortest turn is used.
        if (r.sqrMagnitude() < 1e-10f) return FromToRotation(Vector3::forward(), f);
        Vector3 u = Vector3::Cross(f, r);
        // Rotation matrix columns r, u, f to quaternion.
        float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
        float tr = m00 + m11 + m22;
        Quaternion q;
        // s is four times the component each branch solves for first. The choice keeps that
        // component at about a half or more, so no branch divides by a value near zero.
        if (tr > 0) {
            float s = std::sqrt(tr + 1.0f) * 2;
            q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
        } else if (m00 > m11 && m00 > m22) {
            float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
            q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
        } else if (m11 > m22) {
            float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
            q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
        } else {
            float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
            q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
        }
        return q.normalized();
    }
    static Quaternion Slerp(Quaternion a, Quaternion b, float t) {
        t = Mathf::Clamp01(t);
        float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
        // Negating one end keeps the same rotation but makes the blend take the shorter way round.
        if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
        // sin(th) is close to zero here and the weights below would divide by it; a normalised
        // linear blend is practically the same at such small angles.
        if (d > 0.9995f)
            return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
                .normalized();
        float th = std::acos(d), s = std::sin(th);
        float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
        return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    }
    // Smallest turn between two unit quaternions, 0 to 180 degrees. Differences below about 0.16
    // degrees report 0, at the same threshold as ==.
    static float Angle(const Quaternion& a, const Quaternion& b) {
        float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
        return d > 1.0f - 1e-6f ? 0.0f : std::acos(std::min(d, 1.0f)) * 2.0f * Mathf::Rad2Deg;
    }
};

struct Color {
    // A default colour is opaque white.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    // Blends alpha like the other channels, without premultiplying.
    static Color Lerp(const Color& x, const Color& y, float t) {
        t = Mathf::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

}  // namespace engine
