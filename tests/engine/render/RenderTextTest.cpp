#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/TextRasterizer.h"

using namespace engine::render;

namespace {

struct Glyphs {
    int inked = 0;               // pixels with visible alpha
    std::vector<uint8_t> alpha;  // the alpha plane
    int w = 0, h = 0;
};

Glyphs Read(const TextBitmap& bmp) {
    Glyphs g;
    if (!bmp.surface) return g;
    SDL_Surface* s = bmp.surface.get();
    g.w = s->w;
    g.h = s->h;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            uint8_t a = static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3];
            g.alpha.push_back(a);
            if (a > 64) ++g.inked;
        }
    return g;
}

// The font's missing-glyph box for one character nobody has.
Glyphs Missing(TextRasterizer& r, const std::string& font) {
    return Read(r.Render(font, 48, "\xF4\x8F\xBF\xBD"));
}

}  // namespace

TEST(RenderText, CyrillicAndCjkRenderRealDistinctGlyphs) {
    TextRasterizer r;
    ASSERT_TRUE(r.Ok());
    struct Case {
        const char* font;
        std::vector<std::string> chars;  // rendered together, then one by one
    };
    const Case cases[] = {
        {"DejaVuSans", {"П", "р", "и", "в", "е", "т"}},
        {"NotoSansCJK", {"こ", "ん", "に", "ち", "は"}},
        {"NotoSansCJK", {"안", "녕", "하", "세", "요"}},
        {"NotoSansCJK-Bold", {"你", "好"}},
        // Asking the Latin font for CJK still finds real glyphs.
        {"DejaVuSans-Bold", {"你", "好"}},
    };
    for (const Case& c : cases) {
        std::string all;
        for (const std::string& ch : c.chars) all += ch;
        SCOPED_TRACE(std::string(c.font) + " " + all);
        Glyphs whole = Read(r.Render(c.font, 48, all));
        Glyphs box = Missing(r, c.font);
        ASSERT_GT(whole.w, 20 * int(c.chars.size()));
        EXPECT_GT(whole.h, 30);
        EXPECT_GT(whole.inked, 60 * int(c.chars.size()));
        std::vector<std::vector<uint8_t>> shapes;
        for (const std::string& ch : c.chars) {
            Glyphs one = Read(r.Render(c.font, 48, ch));
            EXPECT_GT(one.inked, 40) << ch;
            // Not the missing-glyph box: a different bitmap.
            EXPECT_TRUE(one.w != box.w || one.alpha != box.alpha) << ch;
            for (const auto& other : shapes) EXPECT_NE(one.alpha, other) << ch;
            shapes.push_back(one.alpha);
        }
    }
}

// One collection holds every region; drawing Korean or Chinese with its Japanese face gives the wrong
// shapes of shared Han characters.
TEST(RenderText, CjkRegionsOpenTheirCollectionFace) {
    TextRasterizer r;
    ASSERT_TRUE(r.Ok());
    if (r.FaceFamily("NotoSansCJK").rfind("Noto Sans CJK", 0) != 0) GTEST_SKIP() << "Noto Sans CJK is not installed";
    const struct {
        const char* font;
        const char* family;
    } cases[] = {
        {"NotoSansCJK", "Noto Sans CJK JP"},         {"NotoSansCJK-JP", "Noto Sans CJK JP"},
        {"NotoSansCJK-KR", "Noto Sans CJK KR"},      {"NotoSansCJK-SC", "Noto Sans CJK SC"},
        {"NotoSansCJK-TC", "Noto Sans CJK TC"},      {"NotoSansCJK-Bold", "Noto Sans CJK JP"},
        {"NotoSansCJK-KR-Bold", "Noto Sans CJK KR"}, {"NotoSansCJK-SC-Bold", "Noto Sans CJK SC"},
        {"DejaVuSans", "DejaVu Sans"},
    };
    for (const auto& c : cases) {
        std::string family = r.FaceFamily(c.font);
        // A style may follow the family ("... KR Bold"), another family may not ("Noto Sans Mono CJK KR").
        EXPECT_TRUE(family == c.family || family.rfind(std::string(c.family) + " ", 0) == 0)
            << c.font << " opened " << family;
    }
    // The same characters really come out in different shapes per region.
    const std::string han = "骨直";
    Glyphs jp = Read(r.Render("NotoSansCJK-JP", 48, han));
    Glyphs sc = Read(r.Render("NotoSansCJK-SC", 48, han));
    Glyphs bare = Read(r.Render("NotoSansCJK", 48, han));
    ASSERT_GT(jp.inked, 100);
    ASSERT_GT(sc.inked, 100);
    EXPECT_NE(jp.alpha, sc.alpha);
    EXPECT_EQ(jp.alpha, bare.alpha);
    EXPECT_EQ(r.Render("NotoSansCJK-KR", 48, "안녕").fontUsed, "NotoSansCJK-KR");
}

TEST(RenderText, OutlineWrapAndBadInput) {
    TextRasterizer r;
    ASSERT_TRUE(r.Ok());
    TextBitmap plain = r.Render("DejaVuSans-Bold", 32, "Leapway");
    TextBitmap edged = r.Render("DejaVuSans-Bold", 32, "Leapway", true);
    ASSERT_TRUE(plain.surface && edged.surface);
    int o = TextRasterizer::OutlineWidth(32);
    EXPECT_EQ(edged.surface->w, plain.surface->w + 2 * o);
    EXPECT_EQ(edged.lineHeight, plain.lineHeight + 2 * o);
    // The outline is dark around white letters.
    bool dark = false, light = false;
    SDL_Surface* s = edged.surface.get();
    for (int i = 0; i < s->w * s->h; ++i) {
        const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + (i / s->w) * s->pitch + (i % s->w) * 4;
        if (p[3] > 200 && p[0] < 40) dark = true;
        if (p[3] > 200 && p[0] > 220) light = true;
    }
    EXPECT_TRUE(dark && light);

    TextBitmap wrapped = r.Render("DejaVuSans", 32, "one two three four five six", false, 150);
    ASSERT_TRUE(wrapped.surface);
    EXPECT_LE(wrapped.surface->w, 150);
    EXPECT_GE(wrapped.surface->h, 3 * plain.lineHeight - 4);
    TextBitmap lines = r.Render("DejaVuSans", 32, "a\nb");
    ASSERT_TRUE(lines.surface);
    EXPECT_GE(lines.surface->h, 2 * r.LineHeight("DejaVuSans", 32) - 2);

    EXPECT_FALSE(r.Render("DejaVuSans", 32, "").surface);
    // An unknown font falls back to DejaVu; broken UTF-8 does not crash.
    EXPECT_TRUE(r.Render("NoSuchFont", 32, "abc").surface);
    EXPECT_TRUE(r.Render("DejaVuSans", 32, std::string("ab\xC3") + "\xFF" + "c").surface);
}

// A translation or a name from outside may be any length; a label draws a bounded prefix of it, soon.
TEST(RenderText, HugeTextDrawsItsBoundedPrefixWithOneLogLine) {
    TextRasterizer r;
    ASSERT_TRUE(r.Ok());
    const size_t bound = TextRasterizer::MaxLabelCodePoints;
    auto sameBitmap = [](const TextBitmap& a, const TextBitmap& b) {
        if (!a.surface || !b.surface) return !a.surface && !b.surface;
        SDL_Surface* x = a.surface.get();
        SDL_Surface* y = b.surface.get();
        if (x->w != y->w || x->h != y->h) return false;
        for (int row = 0; row < x->h; ++row)
            if (std::memcmp(static_cast<const char*>(x->pixels) + row * x->pitch,
                            static_cast<const char*>(y->pixels) + row * y->pitch, size_t(x->w) * 4) != 0)
                return false;
        return true;
    };
    struct Case {
        const char* name;
        std::string unit;      // repeated to 10 MB
        size_t unitCodePoints;  // the bound is a whole number of units
        int pixelSize;
        bool outline;
        int wrapWidth;
    } cases[] = {
        {"WorldLabel", "Leapway ", 8, 96, true, 0},
        {"WrappedScreenText", "Leap way", 8, 36, true, 1900},
        {"WrappedCjk", "跑酷", 2, 60, false, 1900},
        {"Lines", "abcdefg\n", 8, 36, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(bound % c.unitCodePoints, 0u);
        std::string prefix;
        for (size_t n = 0; n < bound; n += c.unitCodePoints) prefix += c.unit;
        std::string huge = prefix;
        while (huge.size() < (10u << 20)) huge += c.unit;

        engine::LogCapture log;
        auto start = std::chrono::steady_clock::now();
        TextBitmap whole = r.Render("DejaVuSans", c.pixelSize, huge, c.outline, c.wrapWidth);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        ASSERT_TRUE(whole.surface);
        r.Render("DejaVuSans", c.pixelSize, huge, c.outline, c.wrapWidth);
        ASSERT_EQ(log.Lines().size(), 1u) << "one line per label, however often it is drawn";
        EXPECT_TRUE(log.Contains("draws only its first " + std::to_string(bound) + " characters"));
        EXPECT_LT(log.Lines()[0].text.size(), 200u);

        // Cut at a character boundary: the same pixels as the first characters alone, which are not cut.
        EXPECT_TRUE(sameBitmap(whole, r.Render("DejaVuSans", c.pixelSize, prefix, c.outline, c.wrapWidth)));
        EXPECT_EQ(log.Lines().size(), 1u);
    }
}
