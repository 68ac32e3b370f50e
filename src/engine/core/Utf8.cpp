/*
 * Decodes UTF-8 one code point at a time. The whole-string functions walk by the length DecodeAt
 * reports, and a length of zero is their sign of a broken sequence.
 */
#include "engine/core/Utf8.h"

namespace engine::utf8 {

uint32_t DecodeAt(std::string_view s, size_t i, size_t& len) {
    len = 0;
    if (i >= s.size()) return 0;
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        len = 1;
        return c;
    }
    const int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // The last continuation byte sits at i + extra, so this check keeps the loop below inside s.
    if (extra < 0 || i + size_t(extra) >= s.size()) return 0;
    // The mask keeps the lead byte's payload: E2 82 AC gives 2, then 0x82, then 0x20AC.
    uint32_t cp = c & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
        if ((cc & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (cc & 0x3Fu);
    }
    static constexpr uint32_t least[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    len = size_t(extra) + 1;
    return cp;
}

std::vector<uint32_t> CodePoints(std::string_view s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        size_t len;
        const uint32_t cp = DecodeAt(s, i, len);
        // Test len, not cp: a valid NUL also returns 0, but with length 1.
        if (len == 0) {
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

bool IsValid(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        size_t len;
        DecodeAt(s, i, len);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

}  // namespace engine::utf8
