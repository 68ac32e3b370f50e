// `--level` with `--screenshot`: the level drawn in a real window (run under Xvfb), the main scene's
// camera following the racer; without a display the run says so instead of drawing nothing.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "engine/render/Window.h"

using testsupport::TempDir;

namespace {

const std::string kLadder = std::string(LEAPWAY_SOURCE_DIR) + "/tests/fixtures/app/ladder-alone.json";

// The player's red shirt under the scene's light.
bool ShirtRed(uint8_t r, uint8_t g, uint8_t b) { return r > 150 && g < 90 && b < 100; }

}  // namespace

TEST(LevelRunWindow, TheLevelIsDrawnWithTheCameraOnTheRacer) {
    if (!engine::render::Window::VideoAvailable())
        GTEST_SKIP() << "no display: windowed runs need DISPLAY (run the tests under Xvfb)";
    TempDir out("levelrun-window");
    const std::string png = (out.path / "ladder.png").string();
    // Halfway up the ladder.
    auto r = testsupport::Run({LEAPWAY_BINARY, "--level", kLadder, "--window", "960x540", "--screenshot", png,
                               "--at", "1.2"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("OnLadder"), std::string::npos) << r.output;

    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* img = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->w, 960);
    EXPECT_EQ(img->h, 540);
    // The racer is drawn, and the follower has brought the camera to it: the shirt lies in the middle
    // of the picture across and well below its middle, where the race camera, looking ahead up the
    // ladder, keeps a climbing racer (the main scene's camera where it stands would see it above).
    int n = 0;
    double sx = 0, sy = 0;
    for (int y = 0; y < img->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(img->pixels) + y * img->pitch;
        for (int x = 0; x < img->w; ++x)
            if (ShirtRed(row[4 * x], row[4 * x + 1], row[4 * x + 2])) ++n, sx += x, sy += y;
    }
    const int width = img->w, height = img->h;
    SDL_FreeSurface(img);
    ASSERT_GT(n, 40) << "the racer's shirt is not in the picture";
    EXPECT_NEAR(sx / n, width / 2.0, width * 0.1);
    EXPECT_GT(sy / n, height * 0.65);
}

TEST(LevelRunWindow, WithoutADisplayTheRunSaysSoAndHeadlessIgnoresThePictures) {
    TempDir out("levelrun-nodisplay");
    const std::string png = (out.path / "never.png").string();
    auto windowed = testsupport::Run({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", LEAPWAY_BINARY,
                                      "--level", kLadder, "--screenshot", png, "--at", "1"});
    EXPECT_EQ(windowed.exitCode, 1) << windowed.output;
    EXPECT_NE(windowed.output.find("there is no display"), std::string::npos) << windowed.output;

    auto headless = testsupport::Run({LEAPWAY_BINARY, "--headless", "--level", kLadder, "--seconds", "1.5",
                                      "--screenshot", png, "--at", "1"});
    EXPECT_EQ(headless.exitCode, 0) << headless.output;
    EXPECT_NE(headless.output.find("1.50 s, racer at"), std::string::npos) << headless.output;
    EXPECT_FALSE(std::filesystem::exists(png));
}
