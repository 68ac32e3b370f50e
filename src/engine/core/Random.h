#pragma once
// The one seedable random source; tests can script its draws.
#include <cstdint>
#include <deque>
#include <random>

namespace engine {

// One seedable source of uniform numbers. Integer ranges are inclusive at both ends.
// Tests can script the draws: scripted values are returned (clamped to the range) before the generator.
class Random {
public:
    static void Seed(uint64_t seed) { gen().seed(seed); scriptInts().clear(); scriptFloats().clear(); }
    static int Int(int lo, int hi) {
        if (hi < lo) return lo;
        if (!scriptInts().empty()) {
            int v = scriptInts().front();
            scriptInts().pop_front();
            return v < lo ? lo : (v > hi ? hi : v);
        }
        return std::uniform_int_distribution<int>(lo, hi)(gen());
    }
    // Half-open int range [lo, hi), the other form the game code uses.
    static int Range(int lo, int hiExclusive) { return hiExclusive <= lo ? lo : Int(lo, hiExclusive - 1); }
    static float Float(float lo, float hi) {
        if (!scriptFloats().empty()) {
            float v = scriptFloats().front();
            scriptFloats().pop_front();
            return v;
        }
        if (hi <= lo) return lo;
        return lo + (hi - lo) * static_cast<float>(std::uniform_real_distribution<double>(0.0, 1.0)(gen()));
    }
    static float Value() { return Float(0.0f, 1.0f); }
    static void ScriptInts(std::initializer_list<int> v) { scriptInts().insert(scriptInts().end(), v); }
    static void ScriptFloats(std::initializer_list<float> v) { scriptFloats().insert(scriptFloats().end(), v); }
    static void ClearScript() { scriptInts().clear(); scriptFloats().clear(); }

private:
    static std::mt19937_64& gen() { static std::mt19937_64 g(12345); return g; }
    static std::deque<int>& scriptInts() { static std::deque<int> d; return d; }
    static std::deque<float>& scriptFloats() { static std::deque<float> d; return d; }
};

}  // namespace engine
