// The side view of a fixture level: written, with the predicted paths drawn in their colours.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "GameTestBase.h"
#include "LevelPreview.h"

namespace {

const std::string kFixture = std::string(LEAPWAY_SOURCE_DIR) + "/tests/fixtures/preview/pad.json";

// How many pixels of the picture (of its rows above the given one) have exactly this colour.
int CountColour(SDL_Surface* s, Uint8 r, Uint8 g, Uint8 b, int rows = -1) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    int n = 0;
    for (int y = 0; y < (rows < 0 ? rgba->h : std::min(rows, rgba->h)); ++y) {
        const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            if (row[x * 4] == r && row[x * 4 + 1] == g && row[x * 4 + 2] == b) ++n;
    }
    SDL_FreeSurface(rgba);
    return n;
}

}  // namespace

class LevelPreviewTest : public GameTestBase {};

TEST_F(LevelPreviewTest, DrawsTheLevelAndItsPredictedPaths) {
    std::string out = (std::filesystem::temp_directory_path() / "levelpreview_pad.png").string();
    std::remove(out.c_str());
    PreviewResult r = RenderLevelPreview(kFixture, out, 900);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.paths, 4);  // three from the pad, one jump at the marker
    SDL_Surface* png = IMG_Load(out.c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 900);
    EXPECT_GT(CountColour(png, 80, 220, 120), 200);   // trampoline paths
    EXPECT_GT(CountColour(png, 90, 190, 255), 50);    // the marker's jump
    EXPECT_GT(CountColour(png, 120, 132, 150), 1000); // ground
    SDL_FreeSurface(png);
}

TEST_F(LevelPreviewTest, ABadLevelIsReportedAndNothingWritten) {
    std::string out = (std::filesystem::temp_directory_path() / "levelpreview_none.png").string();
    std::remove(out.c_str());
    PreviewResult r = RenderLevelPreview("/nonexistent/level.json", out, 900);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_FALSE(std::filesystem::exists(out));
}

// Each ride is drawn where a level has one, and only there (the legend below the plot aside): the
// swing's leap off its bar, one path for a whole rope chain (not one per segment), the zipline's
// rail, the ladder and the air-boots pad.
TEST_F(LevelPreviewTest, EachRideIsDrawnWhereTheLevelHasOne) {
    struct Case {
        const char* fixture;
        int paths;
        bool ridePath, zipline, ladder, boots;
    };
    const Case cases[] = {
        {"rides/swing.json", 4, true, false, false, false},
        {"rides/rope.json", 2, true, false, false, false},
        {"rides/zipline-airboots.json", 1, false, true, false, true},
        {"rides/ladder-course.json", 0, false, false, true, false},
    };
    const std::string out = (std::filesystem::temp_directory_path() / "levelpreview_ride.png").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        PreviewResult r = RenderLevelPreview(std::string(LEAPWAY_SOURCE_DIR) + "/tests/fixtures/" + c.fixture, out, 1200);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.paths, c.paths);
        ASSERT_GT(r.legendTop, 0);
        SDL_Surface* png = IMG_Load(out.c_str());
        ASSERT_NE(png, nullptr);
        auto drawn = [&](Uint8 red, Uint8 green, Uint8 blue) { return CountColour(png, red, green, blue, r.legendTop) > 40; };
        EXPECT_EQ(drawn(220, 110, 255), c.ridePath);
        EXPECT_EQ(drawn(40, 225, 200), c.zipline);
        EXPECT_EQ(drawn(190, 240, 60), c.ladder);
        EXPECT_EQ(drawn(255, 130, 40), c.boots);
        SDL_FreeSurface(png);
    }
}
