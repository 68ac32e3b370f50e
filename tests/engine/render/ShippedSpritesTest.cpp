// The interface pictures in assets/sprites/, read through the game's own loader (no window needed).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/core/JsonLimits.h"
#include "engine/render/SpriteLoader.h"

using namespace engine::render;

namespace {

// Checks the SVG pictures in the sprites folder from two sides: their source text, read directly
// for the viewBox and for forbidden markup, and the surfaces SpriteLoader rasterises from them by
// name. The helpers here feed three tests, which cover drawing at two scales, the expected shape
// of each named picture, and the evenness of sliced sprites. Pixel checks read alpha or colour
// bytes straight from the loaded surface, so each test asserts that the surface exists before
// touching it.
std::string SpritesDir() { return render_test::AssetsRoot() + "/sprites"; }

// A file that cannot be opened gives an empty string rather than an error; ReadViewBox then finds
// no match and the size checks fail on 0.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct ViewBox {
    int w = 0, h = 0;
};

// Only a viewBox starting at 0 0 matches; anything else returns 0 by 0, which callers treat as a
// failure. Fractions are cut off, so "0 0 64.9 32" gives 64 by 32.
ViewBox ReadViewBox(const std::string& svg) {
    static const std::regex re(R"re(viewBox="\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*")re");
    std::smatch m;
    if (!std::regex_search(svg, m, re)) return {};
    return {int(std::atof(m[1].str().c_str())), int(std::atof(m[2].str().c_str()))};
}

// Rows are stepped by pitch, since SDL may pad them beyond w * 4 bytes. The caller must pass a
// 4-byte-per-pixel surface and coordinates inside it; nothing is checked here.
const uint8_t* Px(SDL_Surface* s, int x, int y) {
    return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
}

int OpaquePixels(SDL_Surface* s) {
    int n = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) n += Px(s, x, y)[3] > 200;
    return n;
}

std::vector<std::string> ShippedSvgNames() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(SpritesDir()))
        if (e.path().extension() == ".svg") names.push_back(e.path().stem().string());
    // Directory order is unspecified, so sorting keeps the trace order the same between runs.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Every picture draws something at half and at double its own size, and uses only what the
// rasteriser reads: anything else vanishes silently in the game.
TEST(ShippedSprites, EverySvgRasterisesAtHalfAndDoubleSize) {
    SpriteLoader loader(render_test::AssetsRoot());
    std::vector<std::string> names = ShippedSvgNames();
    // Without this floor an empty folder would pass, as the loop would have nothing to check.
    ASSERT_GE(names.size(), 10u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string text = ReadFile(SpritesDir() + "/" + name + ".svg");
        for (const char* unread : {"<text", "<filter", "<style", "class=", "href=", "<image", "<use"})
            EXPECT_EQ(text.find(unread), std::string::npos) << unread;
        ViewBox vb = ReadViewBox(text);
        ASSERT_GT(vb.w, 0);
        ASSERT_GT(vb.h, 0);
        for (double scale : {0.5, 2.0}) {
            int w = std::max(1, int(vb.w * scale)), h = std::max(1, int(vb.h * scale));
            SurfacePtr s = loader.Load(name, w, h);
            ASSERT_TRUE(s) << scale;
            EXPECT_EQ(s->w, w);
            EXPECT_EQ(s->h, h);
            // Over 2% of the area must be nearly opaque: a 64 by 64 picture at half size is 32 by
            // 32, 1024 / 50 is 20, so at least 21 pixels.
            EXPECT_GT(OpaquePixels(s.get()), w * h / 50) << scale;
        }
    }
}

// The screens ask for these names and lay them out at these shapes.
TEST(ShippedSprites, TheScreensPicturesShipWithTheirShapes) {
    struct Group {
        std::vector<std::string> names;
        int w, h;
    };
    std::vector<Group> groups = {
        {{"button_green", "button_blue", "button_orange", "button_red", "button_grey", "panel_dark", "panel_light",
          "field", "row_background", "outline", "bar_background", "bar_segment"},
         64, 64},
        {{"icon_video", "icon_lock", "icon_play", "icon_back", "icon_trophy", "icon_close", "triangle"}, 128, 128},
        {{"title_classic_race", "title_bonus_level"}, 1400, 200},
        {{"title_last_man_standing"}, 1800, 200},
        {{"title_level"}, 700, 200},
        {{"letter_F", "letter_I", "letter_N", "letter_A", "letter_L", "letter_P", "letter_B", "letter_O", "letter_U",
          "letter_S"},
         160, 200},
    };
    Group maps{{}, 400, 300};
    // Pads to two digits: 9 gives "map09", 10 gives "map10".
    for (int i = 1; i <= 15; ++i) maps.names.push_back((i < 10 ? "map0" : "map") + std::to_string(i));
    groups.push_back(maps);

    SpriteLoader loader(render_test::AssetsRoot());
    for (const Group& g : groups)
        for (const std::string& name : g.names) {
            SCOPED_TRACE(name);
            std::string path = loader.Find(name);
            ASSERT_NE(path, "");
            ViewBox vb = ReadViewBox(ReadFile(path));
            EXPECT_EQ(vb.w, g.w);
            EXPECT_EQ(vb.h, g.h);
        }

    // A lone letter is centred in its box, so a word spelled from them lines up.
    for (const char* name : {"letter_F", "letter_I", "letter_A", "letter_B", "letter_S"}) {
        SCOPED_TRACE(name);
        SurfacePtr s = loader.Load(name, 160, 200);
        ASSERT_TRUE(s);
        // An empty range to start with: if no pixel passes the alpha test, hi stays below lo and
        // the assertion after the loop fails.
        int lo = s->w, hi = -1;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                if (Px(s.get(), x, y)[3] > 128) lo = std::min(lo, x), hi = std::max(hi, x);
        ASSERT_GE(hi, lo);
        EXPECT_NEAR((lo + hi) / 2.0, s->w / 2.0, 4.0);
    }
}

// The renderer keeps a sliced sprite's outer quarters and stretches its middle half, so a sliced
// sprite must be square and its middle columns alike, or a wide button smears what lies there.
TEST(ShippedSprites, SlicedSpritesAreSquareAndEvenAcrossTheMiddle) {
    auto text = ReadFile(SpritesDir() + "/slices.json");
    auto doc = engine::ParseJsonBounded(text);
    ASSERT_TRUE(doc && doc->is_object());
    SpriteLoader loader(render_test::AssetsRoot());
    int sliced = 0;
    for (auto& [name, border] : doc->items()) {
        // Entries whose value is not a number are passed over and do not count as sliced.
        if (!border.is_number()) continue;
        SCOPED_TRACE(name);
        ++sliced;
        std::string path = loader.Find(name);
        ASSERT_NE(path, "");
        ViewBox vb = ReadViewBox(ReadFile(path));
        EXPECT_EQ(vb.w, vb.h);
        const int side = 128;
        SurfacePtr s = loader.Load(name, side, side);
        ASSERT_TRUE(s);
        int worst = 0;
        for (int y = 0; y < side; ++y) {
            // Each row is compared with its own pixel at column 32, the first of the middle half
            // (columns 32 to 95), so shading from top to bottom is allowed while change from left
            // to right is not.
            const uint8_t* ref = Px(s.get(), side / 4, y);
            for (int x = side / 4; x < side * 3 / 4; ++x) {
                const uint8_t* p = Px(s.get(), x, y);
                for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(p[c]) - int(ref[c])));
            }
        }
        // The largest difference in one channel, alpha included, may be 6 of 255, which leaves
        // room for small rasterising differences.
        EXPECT_LE(worst, 6);
    }
    EXPECT_GT(sliced, 0);
}
