#pragma once
// The number formats the screens show, written without the C locale (a comma must never turn up in
// "07.50"), and the one-pass placeholder replacement the translated sentences use.
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace TextFormat {

// "00.00": at least two integer digits, exactly two decimals. 7.5 -> "07.50", 99.999 -> "100.00".
std::string Time00(double seconds);
// "##.##" (and "###.##", the same rule): no forced digits, at most two decimals, no trailing zeros or
// bare point. 12.5 -> "12.5", 0.25 -> ".25", 0 -> "", -5.2 -> "-5.2", 0.004 -> "" (never a lone "-").
std::string Hash(double value);
// "{0}.": 3 -> "3."
std::string Rank(int rank);
// "RRGGBB", upper case, each channel round(c * 255) clamped to 0..255.
std::string ColorHex(const engine::Color& c);
// Replaces every occurrence of the placeholder in one left-to-right pass: a replacement that itself
// holds the placeholder is never rescanned.
std::string ReplaceEach(std::string_view text, std::string_view placeholder, std::string_view with);

}  // namespace TextFormat
