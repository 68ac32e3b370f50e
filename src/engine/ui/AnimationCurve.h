#pragma once
// An authored curve: keys with in and out tangents, evaluated as cubic Hermite segments. Outside the
// keys it holds the first or last value; between keys the value may overshoot 0..1 freely.
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0, value = 0;
    float inTangent = 0, outTangent = 0;
    template <class V>
    void Fields(V& v) { v("time", time); v("value", value); v("inTangent", inTangent); v("outTangent", outTangent); }
};

class AnimationCurve {
public:
    std::vector<Keyframe> keys;  // kept sorted by time

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> k);
    template <class V>
    void Fields(V& v) { v("keys", keys); }

    // Flat tangents at both ends: a smooth start and a smooth stop.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);

    // 0 for a curve without keys; an infinite tangent holds the left key's value (a step).
    float Evaluate(float t) const;
    void AddKey(Keyframe k);
};

}  // namespace engine
