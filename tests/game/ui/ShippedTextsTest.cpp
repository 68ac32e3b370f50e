// Every shipped text and every opponent name must draw in the fonts that show it: a missing glyph is
// a box on a player's screen.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_map>

#include "engine/core/Resources.h"
#include "engine/core/Utf8.h"
#include "engine/render/TextRasterizer.h"
#include "game/common/Enums.h"
#include "game/ui/MultiLanguageControl.h"
#include "game/ui/OpponentNames.h"

namespace {

// The label font of each language, as the shipped scene's font records give them.
const std::map<LanguageType, std::string>& LabelFonts() {
    // A function-local static, built once on the first call and returned by reference, so both the
    // map and the font names in it stay valid while a test loops over them.
    static const std::map<LanguageType, std::string> fonts = {
        {LanguageType::EN, "DejaVuSans"}, {LanguageType::TR, "DejaVuSans"}, {LanguageType::RU, "DejaVuSans"},
        {LanguageType::ZH, "NotoSansCJK-SC"}, {LanguageType::KO, "NotoSansCJK-KR"}, {LanguageType::JA, "NotoSansCJK-JP"},
        {LanguageType::PT, "DejaVuSans"}, {LanguageType::DE, "DejaVuSans"}, {LanguageType::FR, "DejaVuSans"},
        {LanguageType::ES, "DejaVuSans"}, {LanguageType::IT, "DejaVuSans"}};
    return fonts;
}

// Returns the code points of the text that the font has no glyph for, or an empty string when it
// can draw them all. The tests compare the result with "", so a failure prints the characters
// themselves.
std::string Missing(engine::render::TextRasterizer& r, const std::string& font, std::string_view text) {
    std::string missing;
    // Code points up to 0x20, the control characters and the space, leave nothing to draw and are
    // passed over: a line feed (0x0A) inside a text is never reported.
    for (uint32_t cp : engine::utf8::CodePoints(text))
        if (cp > 0x20 && !r.HasGlyph(font, cp)) missing += " U+" + std::to_string(cp);
    return missing;
}

}  // namespace

TEST(ShippedTexts, EveryTextHasItsGlyphsInItsLanguageFont) {
    engine::render::TextRasterizer r;
    ASSERT_TRUE(r.Ok());
    // A starts-with test: rfind from position 0 gives 0 only when the family name begins with
    // these words. On a machine without the font the test is skipped, not failed.
    if (r.FaceFamily("NotoSansCJK-JP").rfind("Noto Sans CJK", 0) != 0) GTEST_SKIP() << "Noto Sans CJK is not installed";
    auto xml = engine::Resources::ReadText("text/LangTexts.xml");
    ASSERT_TRUE(xml.has_value());
    // The one document is parsed again for each language into a fresh map, and a language that
    // fails to parse ends the test with the parser's reason.
    for (const auto& [lang, font] : LabelFonts()) {
        std::unordered_map<std::string, std::string> texts;
        std::string reason;
        ASSERT_TRUE(GameUI::MultiLanguageControl::ParseDocument(*xml, lang, texts, reason)) << reason;
        for (const auto& [key, text] : texts)
            EXPECT_EQ(Missing(r, font, text), "") << ToString(lang) << " " << key << " in " << font;
    }
}

TEST(ShippedTexts, EveryOpponentNameDrawsInEveryLabelFont) {
    engine::render::TextRasterizer r;
    ASSERT_TRUE(r.Ok());
    if (r.FaceFamily("NotoSansCJK-JP").rfind("Noto Sans CJK", 0) != 0) GTEST_SKIP() << "Noto Sans CJK is not installed";
    // These are the four distinct fonts in LabelFonts. The names are not tied to a language, so
    // each must draw in all four; a new font in that map has to be added here too.
    for (const char* font : {"DejaVuSans", "NotoSansCJK-SC", "NotoSansCJK-KR", "NotoSansCJK-JP"})
        for (int i = 0; i < GameUI::kOpponentNameCount; ++i)
            EXPECT_EQ(Missing(r, font, GameUI::kOpponentNames[i]), "") << i << " " << GameUI::kOpponentNames[i] << " in " << font;
}
