#include "game/progress/SanitizeNickname.h"

namespace {

// Length of the valid UTF-8 sequence at text[i] and its code point; 0 when it is not valid
// (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, truncated).
size_t DecodeOne(std::string_view text, size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t len;
    char32_t min;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > text.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

}  // namespace

std::string SanitizeNickname(std::string_view text) {
    std::string out;
    size_t codePoints = 0;
    size_t i = 0;
    while (i < text.size() && codePoints < kNicknameMaxCodePoints) {
        char32_t cp = 0;
        const size_t len = DecodeOne(text, i, cp);
        if (len == 0) {
            ++i;
            continue;
        }
        if (!IsControl(cp)) {
            out.append(text.substr(i, len));
            ++codePoints;
        }
        i += len;
    }
    return out;
}
