// The decorations level drawn in a real window (run under Xvfb): the three direction arrows show in
// one colour and point the way their direction says.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/render/Window.h"

using testsupport::TempDir;

namespace {

struct Px { int x, y; };

// The arrows' outline and fill colours, green, blue and red.
int ArrowColour(uint8_t r, uint8_t g, uint8_t b) {
    static const std::array<std::array<int, 3>, 6> cols = {{{31, 122, 51}, {63, 207, 90}, {29, 79, 147}, {63, 142, 240},
                                                            {143, 35, 29}, {239, 74, 63}}};
    for (size_t i = 0; i < cols.size(); ++i)
        if (std::abs(r - cols[i][0]) < 14 && std::abs(g - cols[i][1]) < 14 && std::abs(b - cols[i][2]) < 14)
            return int(i / 2);
    return -1;
}

// Which way an arrow points: its tip end is thinner than its tail end. 0 right, 1 up, 2 left, 3 down.
int Pointing(const std::vector<Px>& px) {
    int x0 = 1 << 30, x1 = -1, y0 = 1 << 30, y1 = -1;
    for (Px p : px) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    const float w = float(x1 - x0), h = float(y1 - y0);
    int right = 0, left = 0, top = 0, bottom = 0;
    for (Px p : px) {
        if (p.x > x1 - 0.15f * w) ++right;
        if (p.x < x0 + 0.15f * w) ++left;
        if (p.y < y0 + 0.15f * h) ++top;
        if (p.y > y1 - 0.15f * h) ++bottom;
    }
    if (w >= h) return right < left ? 0 : 2;
    return top < bottom ? 1 : 3;
}

}  // namespace

TEST(DecorationsWindow, ArrowsAreDrawnInOneColourPointingTheirWay) {
    if (!engine::render::Window::VideoAvailable())
        GTEST_SKIP() << "no display: windowed runs need DISPLAY (run the tests under Xvfb)";
    TempDir out("decorations-window");
    const std::string png = (out.path / "decorations.png").string();
    auto r = testsupport::Run({LEAPWAY_BINARY, "--level", std::string(LEAPWAY_SOURCE_DIR) + "/tests/fixtures/visual/decorations.json",
                               "--seed", "3", "--screenshot", png, "--at", "0.3"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* img = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(img, nullptr);
    std::array<std::vector<Px>, 3> byColour;
    for (int y = 0; y < img->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(img->pixels) + y * img->pitch;
        for (int x = 0; x < img->w; ++x)
            if (int c = ArrowColour(row[4 * x], row[4 * x + 1], row[4 * x + 2]); c >= 0) byColour[c].push_back({x, y});
    }
    SDL_FreeSurface(img);
    int chosen = 0, shown = 0;
    for (int c = 0; c < 3; ++c) {
        if (byColour[c].size() > 50) ++shown;
        if (byColour[c].size() > byColour[chosen].size()) chosen = c;
    }
    ASSERT_EQ(shown, 1) << "the arrows of one level share one colour";
    // Three arrows side by side, split where the columns have a gap.
    std::vector<Px> px = byColour[chosen];
    std::sort(px.begin(), px.end(), [](Px a, Px b) { return a.x < b.x; });
    std::vector<std::vector<Px>> arrows(1);
    for (size_t i = 0; i < px.size(); ++i) {
        if (i > 0 && px[i].x - px[i - 1].x > 4) arrows.emplace_back();
        arrows.back().push_back(px[i]);
    }
    ASSERT_EQ(arrows.size(), 3u);
    EXPECT_EQ(Pointing(arrows[0]), 0);  // cc0
    EXPECT_EQ(Pointing(arrows[1]), 1);  // cc90
    EXPECT_EQ(Pointing(arrows[2]), 2);  // cc180
}
