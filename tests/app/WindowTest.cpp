/*
 * Starts the built program as a child process, with and without a display, and judges it by its
 * exit code, its printed lines and the pixels of the pictures it saves. The windowed tests first
 * build a temporary asset tree from the shipped assets and the showcase fixture, then point the
 * program at it through LEAPWAY_ASSETS. Environment changes last for one run and are then put
 * back, so that tests do not affect each other. Picture checks count pixels in broad colour ranges
 * instead of comparing with a stored image. The screenshot writer at the end does nothing unless
 * its output directory is named.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include "TestSupport.h"
#include "engine/services/Prefs.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/Window.h"

using testsupport::TempDir;

namespace {

namespace fs = std::filesystem;

fs::path Source() { return LEAPWAY_SOURCE_DIR; }

// A missing file reads as empty text, which is not valid JSON, so parse throws and the test stops
// here instead of going on with an empty scene.
engine::Json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return engine::Json::parse(ss.str());
}

// The shipped assets with scene 0 extended by tests/fixtures/showcase/scene.json: its coin manager
// and racers where the scene lacks them, and a tip in the player's language. With ownCourse the one level
// is the showcase course (stable for the tests); otherwise the shipped maps stay.
void MakeShowcaseAssets(const fs::path& root, bool ownCourse = true) {
    // Scenes and levels are left out of the links because files are written there; through a link
    // those writes would land in the source tree.
    for (const auto& e : fs::directory_iterator(Source() / "assets"))
        if (e.path().filename() != "scenes" && e.path().filename() != "levels")
            fs::create_directory_symlink(e.path(), root / e.path().filename());
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "levels");
    // Levels are linked one by one inside a real directory, so the showcase course can be added
    // beside them.
    for (const auto& e : fs::directory_iterator(Source() / "assets/levels"))
        fs::create_symlink(e.path(), root / "levels" / e.path().filename());
    fs::copy_file(Source() / "tests/fixtures/showcase/level.json", root / "levels/showcase.json");
    engine::Json scene = ReadJson(Source() / "assets/scenes/main.json");
    engine::Json extra = ReadJson(Source() / "tests/fixtures/showcase/scene.json");
    // Objects without components count as having an empty list and are passed over.
    auto has = [&scene](const char* type) {
        for (const auto& o : scene["objects"])
            for (const auto& c : o.value("components", engine::Json::array()))
                if (c["type"] == type) return true;
        return false;
    };
    // A GameManager whose players list is empty counts as having none, so the fixture's racers are
    // still added.
    bool hasPlayers = false;
    for (const auto& o : scene["objects"])
        for (const auto& c : o.value("components", engine::Json::array()))
            if (c["type"] == "GameManager" && c.contains("players") && !c["players"].empty()) hasPlayers = true;
    const bool hasCoins = has("CoinManager");
    engine::Json players = engine::Json::array();
    for (const auto& o : extra["objects"]) {
        const bool racer = o.contains("prefab");
        // The coin set is the root object plus the objects parented to it, to the template or to
        // the gold part. It goes in or stays out as a whole, so no child is added without its
        // parent.
        const bool coins = o["id"] == "coins" || o.value("parent", "") == "coins" || o.value("parent", "") == "coinTemplate" ||
                           o.value("parent", "") == "coinGold";
        // Racers and coins are decided apart: a scene with players but no CoinManager gains the
        // coins only. Fixture objects that are neither are added in both cases.
        if ((racer && hasPlayers) || (coins && hasCoins)) continue;
        scene["objects"].push_back(o);
        if (racer) players.push_back({{"ref", o["id"]}, {"component", "Controller"}});
    }
    // Runs after the fixture objects are in, so components that came with them are wired too.
    for (auto& o : scene["objects"]) {
        if (!o.contains("components")) continue;
        for (auto& c : o["components"]) {
            if (c["type"] == "GameManager") {
                if (ownCourse) c["levels"] = engine::Json::array({"levels/showcase.json"});
                if (!hasPlayers) c["players"] = players;
                c["worldRecord"] = {{"asset", "data/worldrecords.json"}};
            } else if (c["type"] == "CameraFollower") {
                c["player"] = {{"ref", "player"}, {"component", "Controller"}};
            } else if (c["type"] == "MultiLanguageControl") {
                // Merges the fixture's keys over the component's own; keys the fixture does not
                // name keep their values.
                c.update(extra["wire"]);
            }
        }
    }
    // The temporary stream closes at the end of this statement, so the scene is complete on disk
    // before a run reads it.
    std::ofstream(root / "scenes/main.json") << scene.dump(1);
}

// Runs the program with some variables changed (nullopt removes one) and restores them.
testsupport::ProcessResult RunWith(const std::vector<std::pair<std::string, std::optional<std::string>>>& env,
                                   const std::vector<std::string>& args) {
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const auto& [k, v] : env) {
        // The old value is copied into a string at once, since the pointer from getenv may not
        // survive the setenv below.
        const char* old = std::getenv(k.c_str());
        saved.push_back({k, old ? std::optional<std::string>(old) : std::nullopt});
        if (v) ::setenv(k.c_str(), v->c_str(), 1);
        else ::unsetenv(k.c_str());
    }
    auto r = testsupport::Run(args);
    for (const auto& [k, v] : saved) {
        if (v) ::setenv(k.c_str(), v->c_str(), 1);
        else ::unsetenv(k.c_str());
    }
    return r;
}

// Pixels near a colour, counted over the rows from y0 to y1 measured from the top.
int Count(SDL_Surface* s, int y0, int y1, bool (*match)(const uint8_t*)) {
    int n = 0;
    // The band is cut to the picture and y1 is excluded, so neighbouring bands such as 0 to h/6
    // and h/6 to h share no row.
    for (int y = std::max(y0, 0); y < std::min(y1, s->h); ++y)
        for (int x = 0; x < s->w; ++x) {
            Uint8 rgb[4];
            Uint32 px = 0;
            // A loaded picture may hold three or four bytes a pixel; only that many are copied,
            // and the rest of px stays zero.
            std::memcpy(&px, static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                        s->format->BytesPerPixel);
            SDL_GetRGBA(px, s->format, &rgb[0], &rgb[1], &rgb[2], &rgb[3]);
            if (match(rgb)) ++n;
        }
    return n;
}

bool Sky(const uint8_t* p) { return p[2] > 200 && p[0] < 170 && p[2] > p[0] + 50; }
bool Grass(const uint8_t* p) { return p[1] > 170 && p[0] < 170 && p[2] < 130; }
// The ranges are not exclusive: a coin pixel of (220, 170, 40) passes both Soil and Gold.
bool Soil(const uint8_t* p) { return p[0] > 90 && p[0] > p[1] + 25 && p[1] > p[2] + 15; }
bool Gold(const uint8_t* p) { return p[0] > 170 && p[1] > 120 && p[2] < 60 && p[0] > p[1]; }
bool Ink(const uint8_t* p) { return p[0] > 225 && p[1] > 225 && p[2] > 225; }

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper function the
// test body would carry on.
#define SKIP_WITHOUT_DISPLAY()                                                              \
    do {                                                                                    \
        if (!engine::render::Window::VideoAvailable())                                      \
            GTEST_SKIP() << "no display: windowed runs need DISPLAY (run the tests under Xvfb)"; \
    } while (0)

}  // namespace

TEST(Window, WithoutADisplayHeadlessRunsAndTheWindowSaysWhy) {
    TempDir data("window-nodisplay");
    // Both variables go, since SDL could otherwise open a window through either X11 or Wayland.
    const std::vector<std::pair<std::string, std::optional<std::string>>> noDisplay = {
        {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
    auto headless = RunWith(noDisplay, {LEAPWAY_BINARY, "--headless", "--seconds", "1", "--data-dir", data.path.string()});
    EXPECT_EQ(headless.exitCode, 0) << headless.output;
    auto windowed = RunWith(noDisplay, {LEAPWAY_BINARY, "--seconds", "1", "--data-dir", data.path.string()});
    EXPECT_EQ(windowed.exitCode, 1) << windowed.output;
    EXPECT_NE(windowed.output.find("use --headless"), std::string::npos) << windowed.output;
}

// A whole windowed run of a race: loading, search, countdown and racing, and the picture at a moment
// of game time at the window's size, in the player's language.
TEST(Window, ScreenshotShowsTheRaceAtTheWindowSize) {
    SKIP_WITHOUT_DISPLAY();
    TempDir assets("window-assets"), data("window-data"), out("window-shot");
    MakeShowcaseAssets(assets.path);
    // The nested directory is not created here, so the program has to make it before saving.
    const std::string png = (out.path / "nested/race.png").string();
    // LC_ALL and LC_MESSAGES take precedence over LANG, so they are removed for the Russian
    // setting to count.
    auto r = RunWith({{"LEAPWAY_ASSETS", assets.path.string()}, {"LANG", "ru_RU.UTF-8"}, {"LC_ALL", std::nullopt},
                      {"LC_MESSAGES", std::nullopt}},
                     {LEAPWAY_BINARY, "--window", "800x450", "--seed", "3", "--autoplay", "--data-dir",
                      data.path.string(), "--screenshot", png, "--at", "12"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("screenshot " + png + " (800x450) at 12.00 s"), std::string::npos) << r.output;
    SDL_Surface* img = IMG_Load(png.c_str());
    ASSERT_NE(img, nullptr) << IMG_GetError();
    EXPECT_EQ(img->w, 800);
    EXPECT_EQ(img->h, 450);
    // At 800x450 there are 360000 pixels: sky needs more than 36000 of the 120000 in the top
    // third, grass more than 1800 and soil more than 9000.
    const int h = img->h, all = img->w * img->h;
    // Sky above, the course's grass and soil, coins along it, and white text: the tip and the names.
    EXPECT_GT(Count(img, 0, h / 3, Sky), all / 10);
    EXPECT_GT(Count(img, 0, h, Grass), all / 200);
    EXPECT_GT(Count(img, 0, h, Soil), all / 40);
    EXPECT_GT(Count(img, 0, h, Gold), 40);
    EXPECT_GT(Count(img, 0, h / 6, Ink), 300) << "the tip at the top";
    EXPECT_GT(Count(img, h / 6, h, Ink), 40) << "the racers' names";
    SDL_FreeSurface(img);
}

TEST(Window, BenchmarkReportsFrameTimesAndTheDrawingShare) {
    SKIP_WITHOUT_DISPLAY();
    TempDir assets("window-bench-assets"), data("window-bench-data");
    MakeShowcaseAssets(assets.path);
    auto r = RunWith({{"LEAPWAY_ASSETS", assets.path.string()}},
                     {LEAPWAY_BINARY, "--window", "640x360", "--seed", "3", "--autoplay", "--data-dir",
                      data.path.string(), "--bench-frames", "30"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::smatch m;
    static const std::regex re(R"(bench: 30 frames at 640x360: frame median (\d+\.\d\d) ms, p99 (\d+\.\d\d) ms; drawing (\d+\.\d)%)");
    ASSERT_TRUE(std::regex_search(r.output, m, re)) << r.output;
    EXPECT_GT(std::stod(m[1]), 0.0);
    // Equality is allowed, as steady frame times can print the same median and p99.
    EXPECT_GE(std::stod(m[2]), std::stod(m[1]));
    EXPECT_LE(std::stod(m[3]), 100.0);
    EXPECT_TRUE(std::regex_search(r.output, std::regex(R"(bench: UI layout pass median \d+\.\d{3} ms, p99 \d+\.\d{3} ms a frame)")))
        << r.output;
}

// Writes the README's screenshots: LEAPWAY_SCREENSHOT_DIR=docs/screenshots leapway_tests
// --gtest_filter=Window.ReadmeScreenshots (under Xvfb).
TEST(Window, ReadmeScreenshots) {
    const char* dir = std::getenv("LEAPWAY_SCREENSHOT_DIR");
    if (!dir || !*dir) GTEST_SKIP() << "set LEAPWAY_SCREENSHOT_DIR to write the README's screenshots";
    SKIP_WITHOUT_DISPLAY();
    // The shipped maps lay coins in bonus races only (the in-game gold tuning is off), so the coin
    // shots run on the showcase course.
    TempDir maps("window-readme-maps"), showcase("window-readme-showcase");
    MakeShowcaseAssets(maps.path, false);
    MakeShowcaseAssets(showcase.path, true);
    // Entries that stop after ownCourse take the defaults, season 0 and seed 3.
    struct Shot {
        const char* file;
        const char* lang;
        const char* at;
        bool ownCourse;
        int season = 0;  // else a player in this season wearing a bought shirt
        const char* seed = "3";
    } shots[] = {{"countdown-en.png", "en_US.UTF-8", "8.4", false},
                 {"race-ko.png", "ko_KR.UTF-8", "20", false},
                 {"coins-ru.png", "ru_RU.UTF-8", "11.2", true},
                 {"climb-ja.png", "ja_JP.UTF-8", "13.6", true},
                 {"looks-search-en.png", "en_US.UTF-8", "5.4", false, 8, "1"}};
    for (const Shot& s : shots) {
        // A new directory for each shot, so progress saved by one run does not reach the next.
        TempDir data("window-readme-data");
        if (s.season) {
            // The progress is written from this process and closed before the program starts on
            // the same file. The shirt in use, 5, is also listed as purchased.
            engine::Prefs::Open(data.path / "prefs.sqlite3");
            engine::Prefs::SetInt("CurrentSeason", s.season);
            engine::Prefs::SetString("PurchasedStoreItems_Tshirt", "_5_");
            engine::Prefs::SetInt("StoreItemInUse_Tshirt", 5);
            engine::Prefs::Close();
        }
        const fs::path& assets = s.ownCourse ? showcase.path : maps.path;
        // The looks are the shipped scene's own: its assets as they stand.
        std::optional<std::string> assetsDir = assets.string();
        // Removing the variable overrides the directory chosen above, and also one set by the
        // caller.
        if (s.season) assetsDir = std::nullopt;
        auto r = RunWith({{"LEAPWAY_ASSETS", assetsDir}, {"LANG", s.lang}, {"LC_ALL", std::nullopt},
                          {"LC_MESSAGES", std::nullopt}},
                         {LEAPWAY_BINARY, "--window", "1280x720", "--seed", s.seed, "--autoplay", "--data-dir",
                          data.path.string(), "--screenshot", (fs::path(dir) / s.file).string(), "--at", s.at});
        // A failed shot is reported without stopping the remaining ones.
        EXPECT_EQ(r.exitCode, 0) << s.file << "\n" << r.output;
    }
}
