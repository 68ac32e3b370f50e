// Shrink to fit, line breaking, colour runs and glyph coverage, measured with the real fonts and no
// window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/render/TextRasterizer.h"

using namespace engine::render;

namespace {

// Counts pixels of a bitmap whose colour is near (r, g, b) and mostly opaque.
int CountColour(const TextBitmap& bmp, int r, int g, int b) {
    if (!bmp.surface) return 0;
    SDL_Surface* s = bmp.surface.get();
    int n = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            if (p[3] > 200 && std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40) ++n;
        }
    return n;
}

}  // namespace

TEST(TextFit, LargestSizeThatFitsOrTheMinimumClipped) {
    TextRasterizer r;
    ASSERT_TRUE(r.Ok());
    const struct Case {
        const char* name;
        const char* font;
        std::string text;
        float w, h, maxSize, minSize;
        bool wrap;
        bool fits;
        int minLines;  // lines at the fitted size
    } cases[] = {
        {"short fits at full size", "DejaVuSans", "OK", 300, 100, 60, 12, true, true, 1},
        {"long line shrinks", "DejaVuSans", "Waiting for the others...", 300, 60, 60, 12, false, true, 1},
        {"wraps before shrinking", "DejaVuSans", "Collect as many coins as you can!", 400, 130, 50, 12, true, true, 2},
        {"one long word is not broken to fit", "DejaVuSans", "Donaudampfschifffahrt", 200, 300, 60, 12, true, true, 1},
        {"cjk breaks anywhere", "NotoSansCJK-JP", "できるだけ多くのコインを集めよう！", 300, 200, 60, 12, true, true, 2},
        {"even the minimum is too big", "DejaVuSans", "This sentence can never fit a box this small", 60, 20, 40, 14, true, false, 1},
        {"min above max counts as max", "DejaVuSans", "OK", 300, 100, 20, 30, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextFit fit = r.FitSize(c.font, c.text, c.w, c.h, c.maxSize, c.minSize, c.wrap);
        EXPECT_EQ(fit.fits, c.fits);
        if (!c.fits) {
            EXPECT_EQ(fit.size, int(c.minSize));
            continue;
        }
        EXPECT_LE(fit.width, c.w);
        EXPECT_LE(fit.height, c.h);
        const int top = int(std::max(c.maxSize, c.minSize));
        EXPECT_LE(fit.size, top);
        EXPECT_GE(fit.size, int(std::min(c.maxSize, c.minSize)));
        const int wrap = c.wrap ? int(c.w) : 0;
        EXPECT_GE(r.Measure(c.font, fit.size, c.text, wrap).lines, c.minLines);
        if (fit.size < top) {
            // The next size up no longer fits: it is the largest.
            TextRasterizer::Extent up = r.Measure(c.font, fit.size + 1, c.text, wrap);
            EXPECT_TRUE(up.width > c.w || up.height > c.h || up.brokeWord) << "size " << fit.size;
        }
        // What is drawn at the fitted size is what was measured.
        TextBitmap bmp = r.Render(c.font, fit.size, c.text, false, wrap);
        ASSERT_TRUE(bmp.surface);
        EXPECT_EQ(bmp.surface->w, fit.width);
        EXPECT_EQ(bmp.surface->h, fit.height);
    }
    // Shrinking is needed where the text is long.
    EXPECT_LT(r.FitSize("DejaVuSans", "Waiting for the others...", 300, 60, 60, 12, false).size, 60);
}

TEST(TextFit, RepeatedFitsComeFromTheCache) {
    TextRasterizer r;
    ASSERT_TRUE(r.Ok());
    const std::string text = "Enjoying the game? Rate us!";
    auto start = std::chrono::steady_clock::now();
    TextFit first = r.FitSize("DejaVuSans", text, 500, 120, 70, 20, true, true);
    double missMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.FitStats().misses, 1u);
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i) {
        TextFit again = r.FitSize("DejaVuSans", text, 500, 120, 70, 20, true, true);
        ASSERT_EQ(again.size, first.size);
    }
    double hitMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / 1000;
    EXPECT_EQ(r.FitStats().hits, 1000u);
    EXPECT_EQ(r.FitStats().misses, 1u);
    std::printf("[ figures  ] fit: first %.3f ms, cached %.4f ms\n", missMs, hitMs);
    // Another box, text or outline is another fit.
    r.FitSize("DejaVuSans", text, 400, 120, 70, 20, true, true);
    r.FitSize("DejaVuSans", text, 500, 120, 70, 20, true, false);
    r.FitSize("DejaVuSans", text + "!", 500, 120, 70, 20, true, true);
    EXPECT_EQ(r.FitStats().misses, 4u);
}

TEST(TextFit, LinesBreakAtSpacesAndAroundCjkButNotBeforeClosingMarks) {
    TextRasterizer r;
    ASSERT_TRUE(r.Ok());
    const int one = r.LineHeight("DejaVuSans", 32);
    // A width that holds "one two" but not "one two three".
    const int wrap = r.LineWidth("DejaVuSans", 32, "one two") + 4;
    TextRasterizer::Extent e = r.Measure("DejaVuSans", 32, "one two three", wrap);
    EXPECT_EQ(e.lines, 2);
    EXPECT_FALSE(e.brokeWord);
    EXPECT_LE(e.width, wrap);
    EXPECT_GT(e.height, one);
    // Explicit breaks are kept, wrapped or not; a word wider than the line is cut and says so.
    EXPECT_EQ(r.Measure("DejaVuSans", 32, "a\nb\n\nc").lines, 4);
    TextRasterizer::Extent cut = r.Measure("DejaVuSans", 32, "Donaudampfschifffahrt", 100);
    EXPECT_TRUE(cut.brokeWord);
    EXPECT_LE(cut.width, 100);
    // Japanese has no spaces: it breaks between characters, never before "。".
    const std::string ja = "読み込み中です。お待ちください。";
    const int jaWrap = r.LineWidth("NotoSansCJK-JP", 32, "読み込み中です") + 2;
    TextRasterizer::Extent j = r.Measure("NotoSansCJK-JP", 32, ja, jaWrap);
    EXPECT_FALSE(j.brokeWord);
    EXPECT_GE(j.lines, 3) << "the full stop moves down with the character before it";
    EXPECT_LE(j.width, jaWrap);
}

TEST(TextFit, ColourRunsAndUnderlineAreDrawnInTheBitmap) {
    TextRasterizer r;
    ASSERT_TRUE(r.Ok());
    TextRequest q;
    q.font = "DejaVuSans-Bold";
    q.pixelSize = 40;
    q.text = "Ava will be eliminated!";
    q.spans = {{0, 3, engine::Color(1, 0, 0, 1)}};
    q.baseColor = engine::Color(1, 1, 1, 1);
    TextBitmap coloured = r.Render(q);
    ASSERT_TRUE(coloured.surface);
    const int red = CountColour(coloured, 255, 0, 0), white = CountColour(coloured, 255, 255, 255);
    EXPECT_GT(red, 80);
    EXPECT_GT(white, red * 2) << "the rest keeps the text colour";
    // Without spans the glyphs are white, tinted when drawn; the layout is the same.
    TextBitmap plain = r.Render(q.font, 40, q.text);
    ASSERT_TRUE(plain.surface);
    EXPECT_EQ(plain.surface->w, coloured.surface->w);
    EXPECT_EQ(CountColour(plain, 255, 0, 0), 0);
    // Spans are byte offsets of the text asked for, even where control characters are not drawn.
    q.text = "\x01\x02" "Ava\x03 wins";
    q.spans = {{2, 3, engine::Color(0, 0, 1, 1)}};
    TextBitmap shifted = r.Render(q);
    EXPECT_GT(CountColour(shifted, 0, 0, 255), 80);

    // An underline under the composed part, below the glyphs.
    TextRequest u;
    u.font = "NotoSansCJK-JP";
    u.pixelSize = 40;
    u.text = "ab你好";
    TextBitmap bare = r.Render(u);
    u.underlineStart = 2;
    u.underlineLength = 6;
    TextBitmap lined = r.Render(u);
    ASSERT_TRUE(bare.surface && lined.surface);
    EXPECT_GT(CountColour(lined, 255, 255, 255), CountColour(bare, 255, 255, 255) + 40);
}

// Every label font draws the apostrophe and the ellipsis the translations use.
TEST(TextFit, LabelFontsHaveTheTypographicMarks) {
    TextRasterizer r;
    ASSERT_TRUE(r.Ok());
    if (r.FaceFamily("NotoSansCJK-JP").rfind("Noto Sans CJK", 0) != 0) GTEST_SKIP() << "Noto Sans CJK is not installed";
    for (const char* font : {"DejaVuSans", "DejaVuSans-Bold", "NotoSansCJK-SC", "NotoSansCJK-JP", "NotoSansCJK-KR",
                             "NotoSansCJK-SC-Bold", "NotoSansCJK-JP-Bold", "NotoSansCJK-KR-Bold"}) {
        SCOPED_TRACE(font);
        for (uint32_t cp : {0x2019u, 0x2026u}) EXPECT_TRUE(r.HasGlyph(font, cp)) << std::hex << cp;
        // Drawn from the font itself, not a fallback.
        EXPECT_EQ(r.Render(font, 32, "\xE2\x80\x99\xE2\x80\xA6").fontUsed, font);
    }
}

// Outside text of any shape draws in bounded time and never breaks the bitmap.
TEST(TextFit, HostileTextDrawsSafely) {
    TextRasterizer r;
    ASSERT_TRUE(r.Ok());
    std::string tenThousand;
    for (int i = 0; i < 10000; ++i) tenThousand += char('a' + i % 26);
    std::string noSpacesCjk;
    for (int i = 0; i < 5000; ++i) noSpacesCjk += "跑";
    const std::string cases[] = {
        "<color=#FF0000>a</color><b>b</b>&lt;&amp;&gt;<color=#zz>",
        std::string("a\x01\x02\x1b[31mb\x7f\r\n\tc") + '\0' + "d",
        "\xC3\x28\xA0\xA1\xE2\x28\xA1\xF0\x28\x8C\xBC\xED\xA0\x80\xC0\xAF\xF4\x90\x80\x80",
        "a*b",
        tenThousand,
        noSpacesCjk,
        "\xE2\x80\xA8\xE2\x80\xA9\xC2\x85",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 20));
        auto start = std::chrono::steady_clock::now();
        for (int wrap : {0, 300}) {
            TextBitmap b = r.Render("DejaVuSans", 36, text, true, wrap);
            if (b.surface) {
                EXPECT_GT(b.surface->w, 0);
                EXPECT_LE(b.surface->w, TextRasterizer::MaxBitmapSide);
                EXPECT_LE(b.surface->h, TextRasterizer::MaxBitmapSide);
                if (wrap) {
                    EXPECT_LE(b.surface->w, wrap + 2 * TextRasterizer::OutlineWidth(36));
                }
            }
            r.FitSize("DejaVuSans", text, 300, 200, 60, 12, wrap > 0);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        // What is drawn is valid UTF-8 with line breaks as the only control characters.
        std::string d = TextRasterizer::Drawable(text);
        for (unsigned char c : d) EXPECT_TRUE(c >= 0x20 || c == '\n');
    }
}
