/*
 * Builds key lists sorted by time and evaluates them with cubic Hermite interpolation between the
 * two keys around the asked time. The key vector is public, so Evaluate checks the order on each
 * call and works on a sorted copy if needed.
 */
#include "engine/ui/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool ByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {
    std::stable_sort(keys.begin(), keys.end(), ByTime);
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Two keys at the same time have no slope; 0 avoids the division by zero.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

void AnimationCurve::AddKey(Keyframe k) {
    // A new key goes after existing keys with the same time.
    keys.insert(std::upper_bound(keys.begin(), keys.end(), k, ByTime), k);
}

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    // Authored data may arrive unsorted from a file; evaluation must not depend on that.
    if (!std::is_sorted(keys.begin(), keys.end(), ByTime)) return AnimationCurve(keys).Evaluate(t);
    if (!(t > keys.front().time)) return keys.front().value;  // also catches NaN
    if (t >= keys.back().time) return keys.back().value;
    // Here t lies strictly between the first and last key times, so both hi and hi - 1 point at
    // real keys.
    auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& a = *(hi - 1);
    const Keyframe& b = *hi;
    float dt = b.time - a.time;
    if (!(dt > 0)) return b.value;
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
    float s = (t - a.time) / dt, s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are slopes per unit of time, so dt scales them to the segment. Keys (0, 0) and (2,
    // 10) with flat tangents at t = 0.5 give s = 0.25, h01 = 0.15625 and a value of 1.5625.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
