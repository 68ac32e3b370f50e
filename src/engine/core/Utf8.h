#pragma once
// Reading UTF-8 that comes from outside (typed, pasted, stored, translated): broken sequences are
// reported, never trusted.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine::utf8 {

// The code point at s[i] and its byte length; length 0 for a broken sequence (a stray continuation
// byte, a cut sequence, an overlong form, a surrogate or a value past U+10FFFF).
uint32_t DecodeAt(std::string_view s, size_t i, size_t& len);
// The code points of s; broken bytes are skipped one at a time.
std::vector<uint32_t> CodePoints(std::string_view s);
bool IsValid(std::string_view s);

}  // namespace engine::utf8
