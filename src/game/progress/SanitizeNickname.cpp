/*
 * Copies a text code point by code point, leaving out control characters and undecodable bytes,
 * until the length limit is reached.
 */
#include "game/progress/SanitizeNickname.h"

#include "engine/core/Utf8.h"

namespace {

bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

}  // namespace

std::string SanitizeNickname(std::string_view text) {
    std::string out;
    size_t codePoints = 0;
    size_t i = 0;
    while (i < text.size() && codePoints < kNicknameMaxCodePoints) {
        size_t len = 0;
        const char32_t cp = engine::utf8::DecodeAt(text, i, len);
        // A length of 0 marks a bad sequence. Skipping a single byte lets decoding pick up again
        // at the next one, and without the step the loop would never end.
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
