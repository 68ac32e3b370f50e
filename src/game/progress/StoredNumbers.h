#pragma once
// Numbers read back from stored or shipped records: taken only when the target type holds them, never
// wrapped or widened into range.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/core/JsonLimits.h"

// A map id that names a real map index: a whole number in 0 .. INT_MAX.
inline bool ReadMapIndex(const engine::Json& v, int& out) {
    if (v.is_number_unsigned()) {
        const uint64_t id = v.get<uint64_t>();
        if (id > static_cast<uint64_t>(INT_MAX)) return false;
        out = static_cast<int>(id);
        return true;
    }
    if (!v.is_number_integer()) return false;
    const int64_t id = v.get<int64_t>();
    if (id < 0 || id > INT_MAX) return false;
    out = static_cast<int>(id);
    return true;
}

// A number that is finite as a float.
inline bool ReadFiniteFloat(const engine::Json& v, float& out) {
    if (!v.is_number()) return false;
    const double t = v.get<double>();
    if (!std::isfinite(t) || std::abs(t) > FLT_MAX) return false;
    out = static_cast<float>(t);
    return true;
}
