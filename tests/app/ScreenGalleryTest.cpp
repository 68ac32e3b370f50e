// Each screen drawn in a real window under Xvfb, in every language: the main menu, the search with
// names appearing, the race HUD with standings and lap, the final-lap text, the season bar filling,
// the finish screen with its leaderboard after a win and after a loss, and a bonus race's loading and
// finish screens. Autoplayed runs with a
// seed and a prepared progress file, stepped at a fixed 1/60 s, so each moment shows the same screen.
// LEAPWAY_SCREENSHOT_DIR=docs/screenshots keeps the README's gallery (scripts/screenshots).
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <set>
#include <unordered_map>
#include <vector>

#include "TestSupport.h"
#include "engine/render/Window.h"

using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

// Where a screen's panel lies in a 1280x720 picture (pixels from the top-left).
struct Region {
    int x, y, w, h;
};

// The progress a run starts from: none (a good player's first race), one won race (a careless
// player's race, a loss), or three won races (a bonus race is due).
enum class Prep { Fresh, OneWin, BonusDue };

struct Shot {
    const char* name;
    Prep prep;
    const char* at;    // game seconds
    Region panel;
};

// Seed 1 on the shipped maps: loading ends at 3.3 s and play is pressed at 3.52 s; the search names
// appear from 3.9 s; the race runs from 9.2 s, its final lap from 55.6 s; the win's finish shows at
// 81.3 s, its season bar fills until 82.3 s and its choices show then. After one won race, a careless
// player on seed 5 loses the next (map 2, second) and its choices show from 97 s, under the banner
// that a second launch shows. After three won races play opens the
// bonus loading screen, its title settled by 5.4 s; the bonus finish shows from 38.7 s.
const Shot kShots[] = {
    {"menu", Prep::Fresh, "3.45", {467, 533, 346, 120}},
    {"search", Prep::Fresh, "4.6", {220, 40, 840, 110}},
    {"hud", Prep::Fresh, "20", {25, 125, 300, 190}},
    {"final-lap", Prep::Fresh, "56.5", {380, 275, 480, 90}},
    {"season-bar", Prep::Fresh, "81.8", {370, 470, 540, 65}},
    {"finish-win", Prep::Fresh, "83", {110, 95, 500, 275}},
    {"finish-loss", Prep::OneWin, "97.3", {110, 95, 500, 275}},
    {"bonus-loading", Prep::BonusDue, "5.4", {370, 120, 540, 290}},
    {"bonus-finish", Prep::BonusDue, "39", {300, 280, 680, 380}},
};
const char* const kLanguages[] = {"en_US", "tr_TR", "ru_RU", "zh_CN", "ko_KR", "ja_JP",
                                  "pt_BR", "de_DE", "fr_FR", "es_ES", "it_IT"};
// The README shows these.
const std::set<std::string> kGalleryLanguages = {"en", "ru", "ja"};

uint32_t Pixel(SDL_Surface* s, int x, int y) {
    uint8_t r, g, b, a;
    Uint32 px = 0;
    std::memcpy(&px, static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                s->format->BytesPerPixel);
    SDL_GetRGBA(px, s->format, &r, &g, &b, &a);
    // Four bits a channel: antialiasing and gradients do not make a flat area look busy.
    return (uint32_t(r >> 4) << 8) | (uint32_t(g >> 4) << 4) | uint32_t(b >> 4);
}

// Colours over an area, and the share of the commonest.
struct Colours {
    size_t distinct = 0;
    double commonest = 1;
};
Colours Measure(SDL_Surface* s, Region r) {
    std::unordered_map<uint32_t, int> n;
    int total = 0;
    for (int y = r.y; y < std::min(r.y + r.h, s->h); ++y)
        for (int x = r.x; x < std::min(r.x + r.w, s->w); ++x, ++total) ++n[Pixel(s, x, y)];
    int most = 0;
    for (auto& [c, k] : n) most = std::max(most, k);
    return {n.size(), total ? double(most) / total : 1.0};
}

testsupport::ProcessResult RunIn(const std::string& locale, const fs::path& data, Prep prep,
                                 const fs::path& outDir, const std::string& lang) {
    std::vector<std::string> args = {"/usr/bin/env", "-u", "LC_ALL", "-u", "LC_MESSAGES", "-u", "LEAPWAY_ASSETS",
                                     "LANG=" + locale + ".UTF-8", LEAPWAY_BINARY, "--window", "1280x720", "--seed",
                                     prep == Prep::OneWin ? "5" : "1", "--autoplay", "--data-dir", data.string()};
    if (prep == Prep::OneWin) args.push_back("--careless");
    for (const Shot& s : kShots)
        if (s.prep == prep) {
            args.push_back("--screenshot");
            args.push_back((outDir / (std::string(s.name) + "-" + lang + ".png")).string());
            args.push_back("--at");
            args.push_back(s.at);
        }
    return testsupport::Run(args);
}

}  // namespace

TEST(ScreenGallery, EveryScreenIsDrawnInEveryLanguage) {
    if (!engine::render::Window::VideoAvailable())
        GTEST_SKIP() << "no display: windowed runs need DISPLAY (run the tests under Xvfb)";
    TempDir prepared("gallery-prepared"), bonusDue("gallery-bonus"), out("gallery-shots");
    // One race won: the careless player's race from here is a loss. Three won: a bonus race is due.
    for (auto [dir, races] : {std::pair{&prepared, "1"}, std::pair{&bonusDue, "3"}}) {
        auto prep = testsupport::Run({LEAPWAY_BINARY, "--headless", "--autoplay", "--races", races, "--seed", "1",
                                      "--data-dir", dir->path.string()});
        ASSERT_EQ(prep.exitCode, 0) << prep.output;
    }

    // Four languages at a time; each run has its own progress file.
    auto runLanguage = [&](std::string locale) {
        const std::string lang = locale.substr(0, 2);
        std::string failures;
        for (Prep prep : {Prep::Fresh, Prep::OneWin, Prep::BonusDue}) {
            TempDir data("gallery-data-" + lang);
            if (prep != Prep::Fresh)
                fs::copy_file((prep == Prep::OneWin ? prepared : bonusDue).path / "prefs.sqlite3", data.path / "prefs.sqlite3");
            auto r = RunIn(locale, data.path, prep, out.path, lang);
            if (r.exitCode != 0) failures += lang + ": the run failed\n" + r.output + "\n";
        }
        return failures;
    };
    const size_t n = std::size(kLanguages);
    for (size_t first = 0; first < n; first += 4) {
        std::vector<std::future<std::string>> batch;
        for (size_t i = first; i < std::min(first + 4, n); ++i)
            batch.push_back(std::async(std::launch::async, runLanguage, std::string(kLanguages[i])));
        for (auto& f : batch)
            if (std::string failures = f.get(); !failures.empty()) ADD_FAILURE() << failures;
    }

    const char* keep = std::getenv("LEAPWAY_SCREENSHOT_DIR");
    for (const char* locale : kLanguages) {
        const std::string lang = std::string(locale).substr(0, 2);
        for (const Shot& shot : kShots) {
            const std::string file = std::string(shot.name) + "-" + lang + ".png";
            SCOPED_TRACE(file);
            SDL_Surface* img = IMG_Load((out.path / file).c_str());
            ASSERT_NE(img, nullptr) << IMG_GetError();
            EXPECT_EQ(img->w, 1280);
            EXPECT_EQ(img->h, 720);
            // Drawn, not blank: the whole picture has many colours, and the screen's panel is not one
            // flat area.
            const Colours all = Measure(img, {0, 0, img->w, img->h});
            const Colours panel = Measure(img, shot.panel);
            EXPECT_GE(all.distinct, 40u);
            EXPECT_GE(panel.distinct, 6u);
            EXPECT_LT(panel.commonest, 0.9);
            SDL_FreeSurface(img);
            if (keep && *keep && kGalleryLanguages.count(lang))
                fs::copy_file(out.path / file, fs::path(keep) / file, fs::copy_options::overwrite_existing);
        }
    }
}
