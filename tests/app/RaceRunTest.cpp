#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <sstream>

#include "RaceLines.h"
#include "TestSupport.h"
#include "game/flow/RaceTestSupport.h"

using testsupport::TempDir;

namespace {

// Scene 0 as shipped, with the race fixture as its one level, the five racers of the race scene and
// the camera following the player: what the program needs to play whole races.
void WriteRaceScene(const std::filesystem::path& assets) {
    using engine::Json;
    Json scene = Json::parse(racetest::ReadFile(racetest::SourceDir() / "assets/scenes/main.json"));
    Json race = Json::parse(racetest::ReadFile(racetest::SourceDir() / "tests/fixtures/race/scene.json"));
    Json players = Json::array();
    bool hasAds = false, hasRacers = false;
    for (Json& o : scene["objects"]) {
        for (Json& c : o.value("components", Json::array()))
            if (c["type"] == "AdsMediationController") hasAds = true;
        if (o.contains("prefab") && o["prefab"] == "prefabs/racer.json") {
            hasRacers = true;
            players.push_back({{"ref", o["id"]}, {"component", "Controller"}});
        }
    }
    for (const Json& o : race["objects"]) {
        if (o.contains("prefab") && !hasRacers) {
            scene["objects"].push_back(o);
            players.push_back({{"ref", o["id"]}, {"component", "Controller"}});
        } else if (o["id"] == "ads" && !hasAds) {
            scene["objects"].push_back(o);
        }
    }
    for (Json& o : scene["objects"]) {
        if (!o.contains("components")) continue;
        for (Json& c : o["components"]) {
            if (c["type"] == "GameManager") {
                c["levels"] = Json::array({"levels/race.json"});
                c["players"] = players;
                c["worldRecord"] = {{"asset", "data/worldrecords.json"}};
            } else if (c["type"] == "CameraFollower") {
                c["player"] = {{"ref", "player"}, {"component", "Controller"}};
            }
        }
    }
    std::filesystem::create_directories(assets / "scenes");
    std::ofstream(assets / "scenes/main.json") << scene.dump(1);
}

std::map<std::string, std::string> Prefs(const std::filesystem::path& db) {
    std::map<std::string, std::string> out;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return out;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT key, ivalue, svalue FROM prefs", -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        out[key] = sqlite3_column_type(st, 2) != SQLITE_NULL ? reinterpret_cast<const char*>(sqlite3_column_text(st, 2))
                                                             : std::to_string(sqlite3_column_int(st, 1));
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

// What a verbose run shows between one race line and the next: the panels and the buttons pressed.
struct Between {
    std::vector<std::string> panels, presses;
};
std::vector<Between> Segments(const std::string& out) {
    std::vector<Between> segments(1);
    std::istringstream in(out);
    for (std::string text; std::getline(in, text);) {
        if (text.rfind("Show panel: ", 0) == 0) segments.back().panels.push_back(text.substr(12));
        else if (text.rfind("autoplay: press ", 0) == 0) segments.back().presses.push_back(text.substr(16));
        else if (!racelines::Read(text).empty()) segments.emplace_back();
    }
    return segments;
}

bool Contains(const std::vector<std::string>& v, const std::vector<std::string>& inOrder) {
    size_t i = 0;
    for (const auto& x : v)
        if (i < inOrder.size() && x == inOrder[i]) ++i;
    return i == inOrder.size();
}

}  // namespace

// Twenty races back to back through the real program: one line per race, the player's place in its
// order, seasons and the bonus race following the wins, and the progress stored. Every race is played
// through the screens: the panels it shows and the finish choice pressed for its result.
TEST(RaceRun, TwentyAutoplayedRacesAdvanceTheSeasons) {
    TempDir assets("race-run-assets"), data("race-run-data");
    racetest::MakeAssets(assets.path);
    WriteRaceScene(assets.path);
    ::setenv("LEAPWAY_ASSETS", assets.path.c_str(), 1);
    auto r = testsupport::Run({LEAPWAY_BINARY, "--headless", "--autoplay", "--races", "20", "--seed", "3",
                               "--data-dir", data.path.string(), "--verbose"});
    ::unsetenv("LEAPWAY_ASSETS");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::vector<racelines::Line> lines = racelines::Read(r.output);
    ASSERT_EQ(lines.size(), 20u) << r.output;

    // The season model the flow must follow: wins move the stage, a season needs 1, 2, then 3 wins,
    // and a season 3, 5, ... opens with one bonus race.
    int season = 1, stage = 0, lastBonusSeason = 0, wins = 0, bonusRaces = 0, losses = 0;
    float bestFinish = 0;
    const std::vector<Between> between = Segments(r.output);
    ASSERT_EQ(between.size(), lines.size() + 1);
    std::string choice;  // what the last race's result asks the player to press
    for (size_t i = 0; i < lines.size(); ++i) {
        const racelines::Line& l = lines[i];
        SCOPED_TRACE("race " + std::to_string(l.race));
        const Between& before = between[i];
        if (i == 0) {
            EXPECT_TRUE(Contains(before.panels, {"MainMenu"})) << r.output;
        }
        if (!choice.empty()) {
            ASSERT_FALSE(before.presses.empty()) << r.output;
            EXPECT_EQ(before.presses.front().substr(0, choice.size()), choice) << r.output;
        }
        // Back on the menu after the bonus race, play is pressed again.
        if (i == 0 || choice == "ExitButton") {
            EXPECT_TRUE(Contains(before.presses, {"PlayButton"})) << r.output;
        }
        EXPECT_TRUE(Contains(before.panels, {l.bonus ? "Empty" : "Search", "GamePlay"})) << r.output;
        EXPECT_TRUE(Contains(between[i + 1].panels, {l.bonus ? "Empty" : "Finish"})) << r.output;
        EXPECT_EQ(l.race, static_cast<int>(i) + 1);
        EXPECT_EQ(l.map, 1);
        const bool bonusDue = (season - 1) % 2 == 0 && stage == 0 && lastBonusSeason < season - 1;
        EXPECT_EQ(l.bonus, bonusDue) << "race " << l.race;
        ASSERT_EQ(static_cast<int>(l.order.size()), l.racers) << "race " << l.race;
        ASSERT_GE(l.rank, 1);
        ASSERT_LE(l.rank, l.racers);
        EXPECT_EQ(l.order[l.rank - 1], "Player1") << "race " << l.race;
        if (l.bonus) {
            EXPECT_EQ(l.racers, 1);
            EXPECT_EQ(l.mode, "fixedLap");
            lastBonusSeason = season - 1;
            ++bonusRaces;
            choice = "ExitButton";
            continue;
        }
        EXPECT_EQ(l.mode, "battleRoyale");
        EXPECT_EQ(l.racers, 4);
        if (l.rank == 1) {
            ++wins;
            if (bestFinish == 0 || l.time < bestFinish) bestFinish = l.time;
            choice = "nextMatchButton";
            if (++stage >= (season == 1 ? 1 : season == 2 ? 2 : 3)) stage = 0, ++season, choice = "seasonCompletedButton";
        } else {
            ++losses;
            choice = "tryAgain";
        }
    }
    EXPECT_GE(wins, 3) << r.output;
    EXPECT_GE(bonusRaces, 1) << r.output;

    auto prefs = Prefs(data.path / "prefs.sqlite3");
    EXPECT_EQ(prefs["CurrentSeason"], std::to_string(season));
    EXPECT_EQ(prefs["CurrentStage"], std::to_string(stage));
    EXPECT_EQ(prefs["CompletedMapIDs"], "_0");
    // Each normal race counts once as a game.
    EXPECT_EQ(prefs["GameCount"], std::to_string(wins + losses));
    // The best time is the fastest finished race; the bonus race does not count.
    engine::Json records = engine::Json::parse(prefs["MyRecords"], nullptr, false);
    ASSERT_TRUE(records.is_object()) << prefs["MyRecords"];
    ASSERT_EQ(records["mapData"].size(), 1u);
    EXPECT_EQ(records["mapData"][0]["mapID"], 0);
    EXPECT_NEAR(records["mapData"][0]["time"].get<double>(), bestFinish, 0.006);
}
