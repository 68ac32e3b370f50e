/*
 * Loads sprites by name through SpriteLoader and judges the pixels by coverage and colour instead
 * of comparing them with stored pictures. One test covers names that must load at the requested
 * size, the other names that must yield nothing. Each test makes its own loader.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteLoader.h"

using namespace engine::render;

namespace {

// Share of pixels with visible alpha, and whether any is strongly coloured (not grey).
struct Ink {
    double covered = 0;
    bool colourful = false;
};

Ink Measure(SDL_Surface* s) {
    Ink ink;
    int n = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            // Rows are pitch bytes apart, which can be more than w * 4. Pixels are read as four
            // bytes with alpha last.
            const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            if (p[3] > 128) {
                ++n;
                int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
                // Grey has nearly equal channels, while 200, 60, 60 has a spread of 140 and
                // counts. One such pixel is enough.
                if (hi - lo > 120) ink.colourful = true;
            }
        }
    ink.covered = double(n) / double(s->w * s->h);
    return ink;
}

}  // namespace

TEST(RenderSprite, ShippedSpritesRasteriseAtTheSizeAsked) {
    SpriteLoader loader(render_test::AssetsRoot());
    struct Case {
        const char* name;
        bool colourful;
    };
    const Case cases[] = {{"count3", true},  {"count2", true}, {"count1", true},
                          {"countGO", true}, {"crown", true},  {"skull", false},
                          {"coin", true},    {"panel", false}, {"button", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A non-square rect: the picture is stretched to fill it exactly.
        SurfacePtr s = loader.Load(c.name, 180, 120);
        // Stops here on a failed load, since the lines below dereference the surface.
        ASSERT_TRUE(s);
        EXPECT_EQ(s->w, 180);
        EXPECT_EQ(s->h, 120);
        Ink ink = Measure(s.get());
        EXPECT_GT(ink.covered, 0.15);
        EXPECT_EQ(ink.colourful, c.colourful);
    }
    // The plain panel fills its rect up to the rounded corners.
    SurfacePtr panel = loader.Load("panel", 600, 90);
    ASSERT_TRUE(panel);
    EXPECT_GT(Measure(panel.get()).covered, 0.9);
}

TEST(RenderSprite, MissingOrOutsideNamesGiveNothingWithOneLogLine) {
    SpriteLoader loader(render_test::AssetsRoot());
    engine::LogCapture log;
    EXPECT_FALSE(loader.Load("no-such-sprite", 64, 64));
    // A second size of the same missing name must not log again.
    EXPECT_FALSE(loader.Load("no-such-sprite", 32, 32));
    EXPECT_EQ(log.Count("no-such-sprite"), 1);
    EXPECT_EQ(loader.Find("../sprites/coin"), "");
    EXPECT_EQ(loader.Find(""), "");
    // Shows that the asset root is right, so the empty results above come from the names.
    EXPECT_NE(loader.Find("coin"), "");
}
