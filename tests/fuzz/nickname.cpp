// The nickname sanitiser on any bytes: valid UTF-8, at most 20 code points, no control characters
// (C0, DEL, C1), a fixed point (sanitising twice changes nothing), and the store hands back what the
// game saved.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/core/Log.h"
#include "engine/services/Prefs.h"
#include "game/flow/GameManager.h"
#include "game/progress/SanitizeNickname.h"

namespace {

// Code points of well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF), or -1.
long CountValid(std::string_view s, bool& control) {
    long count = 0;
    control = false;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return -1;
        char32_t cp = len == 1 ? b : b & (0x7F >> len);
        for (size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return -1;
            cp = (cp << 6) | (c & 0x3F);
        }
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) control = true;
        ++count;
        i += len;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view raw = fuzz::AsText(data, size);
    const std::string clean = SanitizeNickname(raw);
    bool control = false;
    const long points = CountValid(clean, control);
    if (points < 0) fuzz::Fail("not valid UTF-8");
    if (points > static_cast<long>(kNicknameMaxCodePoints)) fuzz::Fail("more than 20 code points");
    if (control) fuzz::Fail("a control character kept");
    if (SanitizeNickname(clean) != clean) fuzz::Fail("sanitising twice changed the name");
    // Text that is already clean and short is kept as it is.
    bool rawControl = false;
    const long rawPoints = CountValid(raw, rawControl);
    if (rawPoints >= 0 && rawPoints <= static_cast<long>(kNicknameMaxCodePoints) && !rawControl && clean != raw)
        fuzz::Fail("a clean name was changed");

    // Through the game: what is saved reads back sanitised, and a hostile stored name reads back clean.
    fuzz::CleanSlate();
    engine::LogCapture quiet;
    auto* gm = engine::Engine::CreateObject("GameManager")->AddComponent<GameManager>();
    gm->SavePlayerName(std::string(raw));
    if (gm->GetPlayerName() != clean) fuzz::Fail("the saved name reads back differently");
    engine::Prefs::SetString("nickname", std::string(raw));
    if (gm->GetPlayerName() != clean) fuzz::Fail("a stored name reads back unsanitised");
    fuzz::CleanSlate();
    return 0;
}
