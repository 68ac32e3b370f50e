#pragma once
// Counters read back from the store may hold anything, so adding to them stops at the ends of the int
// range instead of wrapping round to the other end.
#include <climits>

inline int SaturatingAdd(int value, int amount) {
    const long long sum = static_cast<long long>(value) + amount;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}
