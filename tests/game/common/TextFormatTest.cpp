// The screens' number formats and placeholder replacement, and the rich-text reading they feed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/ui/RichText.h"
#include "game/common/TextFormat.h"

// Feeds tables of inputs to the number formats, the placeholder replacement and the rich-text
// reader, and compares the results with exact strings or colour values. The three tests share no
// state. The edge cases matter most: values that round to zero, numbers that are not finite,
// inserted text that contains the placeholder, and markup that must be shown as written.
TEST(TextFormat, NumberFormats) {
    struct Case {
        double v;
        const char* time00;
        const char* hash;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Both formats round to two decimals, so 99.999 becomes 100. Time00 pads to two integer digits
    // and keeps both decimals, while Hash drops every zero it can: 0.25 gives ".25" and zero gives
    // nothing. -0.004 rounds to zero and must lose its minus sign.
    for (const Case& c : {Case{7.5, "07.50", "7.5"}, Case{123.456, "123.46", "123.46"}, Case{0, "00.00", ""},
                          Case{99.999, "100.00", "100"}, Case{12.5, "12.50", "12.5"}, Case{0.25, "00.25", ".25"},
                          Case{0.05, "00.05", ".05"}, Case{100, "100.00", "100"}, Case{-5.2, "-05.20", "-5.2"},
                          Case{0.004, "00.00", ""}, Case{-0.004, "00.00", ""}, Case{nan, "00.00", ""},
                          Case{inf, "00.00", ""}}) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(TextFormat::Time00(c.v), c.time00);
        EXPECT_EQ(TextFormat::Hash(c.v), c.hash);
    }
    EXPECT_EQ(TextFormat::Rank(3), "3.");
    // 0.5 * 255 is 127.5, which rounds up to 128, or hex 80.
    EXPECT_EQ(TextFormat::ColorHex({1, 0.5f, 0}), "FF8000");
    EXPECT_EQ(TextFormat::ColorHex({0.2f, 0.4f, 0.6f}), "336699");
    // Channels are clamped to 0..1 and NaN counts as 0. NaN has to be caught before the
    // conversion, because casting it to an integer is undefined in C++.
    EXPECT_EQ(TextFormat::ColorHex({-1, 2, static_cast<float>(nan)}), "00FF00");
}

TEST(TextFormat, ReplacementIsOnePassLeftToRight) {
    struct Case {
        const char* text;
        const char* placeholder;
        const char* with;
        const char* want;
    };
    // Inserted text is not searched again: "*-*" with "**" gives "**-**", where rescanning would
    // never end. An empty placeholder would match everywhere, so it changes nothing.
    for (const Case& c : {Case{"* will go!", "*", "a*b", "a*b will go!"}, Case{"*-*", "*", "**", "**-**"},
                          Case{"no mark", "*", "x", "no mark"}, Case{"# s: * %", "#", "#1", "#1 s: * %"},
                          Case{"", "*", "x", ""}, Case{"abc", "", "x", "abc"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextFormat::ReplaceEach(c.text, c.placeholder, c.with), c.want);
    }
}

TEST(RichTextReading, ColourRunsEscapesAndWhatIsDrawnAsWritten) {
    using engine::ui::RichText::Escape;
    using engine::ui::RichText::Parse;
    using engine::ui::RichText::Plain;
    auto runs = Parse("<color=#FF8000>Ava</color> is out <color=#00ff0080>now</color>");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(runs[0].colored);
    EXPECT_EQ(runs[0].text, "Ava");
    EXPECT_FLOAT_EQ(runs[0].color.g, 128 / 255.0f);
    EXPECT_FALSE(runs[1].colored);
    // Eight digits carry alpha in the last pair, here hex 80, which is 128.
    EXPECT_FLOAT_EQ(runs[2].color.a, 128 / 255.0f);
    // Unknown or malformed tags, an unmatched close and a colour left open are text or harmless.
    EXPECT_EQ(Plain("<b>x</b> <color=#12>y</color> <color=#GGGGGG>z"), "<b>x</b> <color=#12>y <color=#GGGGGG>z");
    EXPECT_EQ(Plain("</color>a<color=#000000>b"), "ab");
    // Escaped outside text reads back exactly, whatever it holds.
    for (const char* s : {"<color=#FF0000>x</color>", "&lt;", "a&b<", "&amp;lt;"}) {
        SCOPED_TRACE(s);
        // "&lt;" comes back as itself only if unescaping happens once; a second pass would turn it
        // into "<".
        auto r = Parse("<color=#FFFFFF>" + Escape(s) + "</color>");
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].text, s);
    }
}
