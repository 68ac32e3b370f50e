/*
 * Runs nicknames through the sanitizer and compares the result: control characters and malformed
 * UTF-8 disappear, other text stays in any script, and the rest is cut to 20 code points.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/progress/SanitizeNickname.h"

TEST(SanitizeNickname, KeepsValidTextAndRemovesWhatCannotBeShown) {
    struct Case {
        std::string in, out;
    };
    // Some literals are split because a hex escape takes in every hex digit after it: "\xc3a"
    // would be one escape, not a byte and a letter. Removal comes before the cut, so three
    // newlines ahead of 20 letters cost none of the letters.
    const Case cases[] = {
        {"Player1", "Player1"},
        {"", ""},
        {"Zoë Çelik", "Zoë Çelik"},
        {"тест игрок", "тест игрок"},
        {"名前テスト", "名前テスト"},
        {"a\tb\nc\rd\x7f" "e", "abcde"},
        {"x\xc2\x85y", "xy"},                            // C1 control (NEL)
        {"\xc3" "a", "a"},                               // truncated sequence
        {"\xc0\xaf" "ok", "ok"},                         // overlong slash
        {"\xed\xa0\x80" "ok", "ok"},                     // UTF-16 surrogate
        {"\xf4\x90\x80\x80" "ok", "ok"},                 // beyond U+10FFFF
        {"\x80\xbf" "ok", "ok"},                         // stray continuation bytes
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrst"},
        {"ééééééééééééééééééééé", "éééééééééééééééééééé"},  // 21 → 20 code points, not bytes
        {"\n\n\nabcdefghijklmnopqrst", "abcdefghijklmnopqrst"},
        {"😀<b>", "😀<b>"},
    };
    for (const Case& c : cases) EXPECT_EQ(SanitizeNickname(c.in), c.out) << c.in;
}
