// The race clock, the stored best times and the world-record score.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "game/flow/FlowTestSupport.h"
#include "engine/core/Resources.h"
#include "game/progress/RecordManager.h"
#include "game/progress/WorldRecordData.h"

using engine::Prefs;

// The record manager is a singleton that outlives each test, so SetUp makes it forget the records
// it has read and drops old tick handlers. Such a handler may hold a reference to a local of a
// finished test, as the one in the clock test does.
class RecordsTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        RecordManager::Instance().Reload();
        RecordManager::Instance().ClockTicked.Clear();
    }
    static RecordManager& Clock() { return RecordManager::Instance(); }
    // Runs the clock for a number of 60 Hz frames through the manager's per-frame tick.
    static void Race(int frames) {
        Clock().StartClock();
        Frame(frames);
    }
};

TEST_F(RecordsTest, ClockRunsOnScaledFramesAndAnnouncesEachTick) {
    // Without a manager in the scene nothing would tick the clock, since frames reach it through
    // the manager.
    NewManager();
    std::vector<float> ticks;
    Clock().ClockTicked.Subscribe([&](float t) { ticks.push_back(t); });
    Frame(5);
    EXPECT_TRUE(ticks.empty());  // not started
    Race(60);
    // 60 frames of 1/60 s make one second; the tolerance covers the rounding of the summed floats.
    EXPECT_NEAR(Clock().GetElapsedTime(), 1.0f, 1e-3f);
    EXPECT_EQ(ticks.size(), 60u);
    engine::Time::timeScale = 0;
    Frame(30);
    EXPECT_NEAR(Clock().GetElapsedTime(), 1.0f, 1e-3f);
    // The time scale is static, so it goes back to 1 before the next check. Otherwise the stopped
    // clock would stand still for the wrong reason.
    engine::Time::timeScale = 1;
    Clock().StopClockAndSaveRecord(0, false);
    Frame(30);
    EXPECT_NEAR(Clock().GetElapsedTime(), 1.0f, 1e-3f);  // stands with its last value
    Clock().StartClock();
    EXPECT_EQ(Clock().GetElapsedTime(), 0.0f);
}

TEST_F(RecordsTest, OnlyFinishedRacesKeepTheirBestTimePerMap) {
    GameManager* gm = NewManager();
    struct Step {
        int map;
        float seconds;
        bool finished, bonus;
        const char* stored;
    } steps[] = {
        {2, 41.5f, true, false, R"({"mapData":[{"mapID":2,"time":41.5}]})"},
        {2, 45.0f, true, false, R"({"mapData":[{"mapID":2,"time":41.5}]})"},   // slower: kept
        {2, 39.25f, true, false, R"({"mapData":[{"mapID":2,"time":39.25}]})"}, // faster: replaced
        {2, 10.0f, false, false, R"({"mapData":[{"mapID":2,"time":39.25}]})"}, // a battle-royale loss
        {2, 10.0f, true, true, R"({"mapData":[{"mapID":2,"time":39.25}]})"},   // a bonus race
        {0, 41.52f, true, false, R"({"mapData":[{"mapID":2,"time":39.25},{"mapID":0,"time":41.52}]})"},
    };
    for (const Step& s : steps) {
        gm->isBonusMode = s.bonus;
        Clock().StartClock();
        // The time is set by hand after StartClock, which puts it back to 0, and before the stop,
        // which reads it.
        Clock().elapsed = s.seconds;
        Clock().StopClockAndSaveRecord(s.map, s.finished);
        EXPECT_FALSE(Clock().isRunning);
        EXPECT_EQ(Prefs::GetString("MyRecords"), s.stored) << s.map << " " << s.seconds;
    }
    // The stored text reads back the same after a new start.
    Clock().Reload();
    EXPECT_FLOAT_EQ(Clock().GetRecords().GetBestTime(0), 41.52f);
    EXPECT_FLOAT_EQ(Clock().GetRecords().GetBestTime(2), 39.25f);
    // A map without an entry reads as 0, which means no record and not a perfect time.
    EXPECT_EQ(Clock().GetRecords().GetBestTime(7), 0.0f);
}

TEST_F(RecordsTest, DamagedStoredRecordsAreLoggedAndStartEmpty) {
    // Four kinds of damage: text that breaks off, text that is no JSON, a valid document of the
    // wrong type, and a mapData that is not an array.
    for (const char* text : {"{\"mapData\":[{\"mapID\":1,", "not json at all", "[1,2,3]", "{\"mapData\":7}"}) {
        SetUp();
        NewManager();
        Prefs::SetString("MyRecords", text);
        // The stored text is parsed on the first GetRecords after a reload, not when it is set, so
        // a capture opened here still sees the warning.
        engine::LogCapture log;
        EXPECT_TRUE(Clock().GetRecords().mapData.empty()) << text;
        EXPECT_TRUE(log.Contains("MyRecords is not a valid record")) << text;
        // The next finish replaces the damaged text.
        Clock().StartClock();
        Clock().elapsed = 30;
        Clock().StopClockAndSaveRecord(1, true);
        EXPECT_EQ(Prefs::GetString("MyRecords"), R"({"mapData":[{"mapID":1,"time":30.0}]})");
    }
}

// Nesting deep enough to exhaust the stack of any walk over it, as a whole text and inside one entry.
TEST_F(RecordsTest, DeeplyNestedStoredRecordsReadAsDamagedWithoutCrashing) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The nesting sits at the top level, among the entries, and in the place of a time; the last
    // text opens 100000 objects and closes none.
    const std::string texts[] = {deep, R"({"mapData":[)" + deep + "]}", R"({"mapData":[{"mapID":1,"time":)" + deep + "}]}",
                                 std::string(100000, '{')};
    for (const std::string& text : texts) {
        SetUp();
        NewManager();
        Prefs::SetString("MyRecords", text);
        engine::LogCapture log;
        EXPECT_TRUE(Clock().GetRecords().mapData.empty());
        ASSERT_EQ(log.Lines().size(), 1u) << text.substr(0, 40);
        EXPECT_TRUE(log.Contains("MyRecords is not a valid record")) << text.substr(0, 40);
        EXPECT_LT(log.Lines()[0].text.size(), 300u) << "the log line quotes an excerpt, not the text";
        Clock().StartClock();
        Clock().elapsed = 30;
        Clock().StopClockAndSaveRecord(1, true);
        EXPECT_EQ(Prefs::GetString("MyRecords"), R"({"mapData":[{"mapID":1,"time":30.0}]})");
    }
}

TEST_F(RecordsTest, EntriesOutOfRangeAreSkippedTogetherAndDoNotBlockTheNextRecord) {
    struct Entry {
        const char* json;
        bool kept;
    };
    // Eleven entries are refused and three kept. The limit of a float is about 3.4e38, so 3e38
    // stays and 1e39 goes. The map id must be a JSON integer: 2.0 is refused although its value is
    // whole, and so is the text "4".
    const Entry entries[] = {
        {R"({"mapID":0,"time":0})", false},  // no record, yet it would never be beaten
        {R"({"mapID":1,"time":-3.5})", false},
        {R"({"mapID":-1,"time":20})", false},
        {R"({"mapID":-9223372036854775808,"time":20})", false},  // would read as map 0
        {R"({"mapID":2147483648,"time":20})", false},            // would read as INT_MIN
        {R"({"mapID":18446744073709551615,"time":20})", false},
        {R"({"mapID":2.0,"time":20})", false},
        {R"({"mapID":3,"time":1e39})", false},   // beyond a float: would be written back as null
        {R"({"mapID":3,"time":1e-50})", false},  // 0 as a float
        {R"({"mapID":"4","time":20})", false},
        {R"([4,20])", false},
        {R"({"mapID":2147483647,"time":0.001})", true},
        {R"({"mapID":5,"time":3e38})", true},
        {R"({"mapID":6,"time":40.5})", true},
    };
    std::string text = R"({"mapData":[)";
    std::vector<std::pair<int, float>> expected;
    for (const Entry& e : entries) {
        // The text ends in '[' only before the first entry; after that it ends in the '}' or ']'
        // of an entry and needs a comma.
        text += std::string(text.back() == '[' ? "" : ",") + e.json;
        if (e.kept) {
            // The expected time is narrowed to float in the same way as a loaded one, so the pairs
            // can be compared exactly.
            const engine::Json j = engine::Json::parse(e.json);
            expected.emplace_back(j["mapID"].get<int>(), j["time"].get<float>());
        }
    }
    text += "]}";
    NewManager();
    Prefs::SetString("MyRecords", text);
    engine::LogCapture log;
    std::vector<std::pair<int, float>> kept;
    for (const MapData& m : Clock().GetRecords().mapData) kept.emplace_back(m.mapID, m.time);
    EXPECT_EQ(kept, expected);
    // Eleven skipped entries share one log line that gives their number and quotes the first, so a
    // badly damaged text cannot flood the log.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("MyRecords: 11 entries skipped")) << log.Lines()[0].text;
    EXPECT_TRUE(log.Contains(R"({"mapID":0,"time":0})")) << "the first skipped entry is quoted";
    EXPECT_LT(log.Lines()[0].text.size(), 200u);

    // The next finish of a map whose entry was skipped stores its time, and the text reads back whole.
    for (int map : {0, 1, 3}) {
        // These maps had only refused entries. Had map 1 kept its -3.5, a finish of 50 would never
        // count as faster.
        Clock().StartClock();
        Clock().elapsed = 50;
        Clock().StopClockAndSaveRecord(map, true);
    }
    EXPECT_EQ(Prefs::GetString("MyRecords"),
              R"({"mapData":[{"mapID":2147483647,"time":0.001},{"mapID":5,"time":3e+38},{"mapID":6,"time":40.5},)"
              R"({"mapID":0,"time":50.0},{"mapID":1,"time":50.0},{"mapID":3,"time":50.0}]})");
    Clock().Reload();
    engine::LogCapture quiet;
    // Three kept entries plus three new ones. The refused ones are gone from the rewritten text,
    // so this load has nothing to log.
    EXPECT_EQ(Clock().GetRecords().mapData.size(), 6u);
    EXPECT_TRUE(quiet.Lines().empty());
}

TEST_F(RecordsTest, WorldRecordScoreAgainstTheTable) {
    WorldRecordData table;
    // Table ids start at 1 while the lookups take a map index from 0, so index 0 finds id 1.
    table.worldRecordData = {{1, 40, 44}, {2, 60, 0}, {2, 90, 0}, {4, 0, 0}};
    struct Case {
        int map;
        float seconds;
        float score;
        // The score is 100 - 100 / (time / record)^1.65. For index 0, 80 / 40 = 2, 2^1.65 is about
        // 3.14, and 100 - 31.87 gives 68.13. Running the record time itself gives 0. A time of 0
        // would divide by zero in this formula, so it scores 0 without a warning. Index 1 takes 60
        // from the first entry for id 2; the second entry, 90, would give a ratio of 1.33.
        bool warns;
    } cases[] = {
        {0, 40, 0, false},
        {0, 80, 100 - 100 / std::pow(2.0f, 1.65f), false},  // about 68.1
        {0, 20, 100 - 100 / std::pow(0.5f, 1.65f), false},  // faster than the record: negative
        {0, 0, 0, false},
        {1, 120, 100 - 100 / std::pow(2.0f, 1.65f), false},  // the first of two entries counts
        {2, 50, 0, true},                                    // no entry for map id 3
        {3, 50, 0, true},                                    // a record of 0 counts as none
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        EXPECT_NEAR(table.GetWorldRecordScore(c.map, c.seconds), c.score, 1e-4f) << c.map << " " << c.seconds;
        // The warning names the index that was passed, not the table id: the missing id 3 is
        // reported as MapID 2.
        EXPECT_EQ(log.Contains("MapID: " + std::to_string(c.map) + " world record not found"), c.warns);
    }
    EXPECT_NEAR(table.GetWorldRecordScore(0, 80), 68.13f, 0.01f);
    EXPECT_EQ(table.GetWorldRecord(0), 40.0f);
    EXPECT_EQ(table.GetWorldRecord(1), 60.0f);
    EXPECT_EQ(table.GetWorldRecord(2), 0.0f);
}

TEST_F(RecordsTest, ShippedTableHasOneRealisticRecordPerMap) {
    WorldRecordData table;
    table.asset = "data/worldrecords.json";
    ASSERT_TRUE(table.LoadAsset());
    ASSERT_EQ(table.worldRecordData.size(), 15u);
    for (int m = 0; m < 15; ++m) {
        // The ids must run from 1 to 15 without gaps and in this order.
        EXPECT_EQ(table.worldRecordData[m].mapID, m + 1);
        // Three laps of 20 to 30 seconds, a little faster than the best run.
        EXPECT_GT(table.GetWorldRecord(m), 50.0f);
        EXPECT_LT(table.GetWorldRecord(m), 90.0f);
    }
    WorldRecordData missing;
    missing.asset = "data/none.json";
    engine::LogCapture log;
    EXPECT_FALSE(missing.LoadAsset());
    EXPECT_TRUE(log.Contains("world records: data/none.json not found"));
}

TEST_F(RecordsTest, DamagedWorldRecordTableIsLoggedShortAndLeftEmpty) {
    testsupport::TempDir assets("worldrecords");
    // The resource root is shared by the whole process, so the old one is remembered here and put
    // back after the loop.
    const std::filesystem::path oldRoot = engine::Resources::Root();
    engine::Resources::SetRoot(assets.path);
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        std::string text;
        const char* warning;
        size_t records;
    };
    // The 500 letters would break the length limit below if the skipped entry were quoted whole. A
    // bad ourTime costs the entry its place even though its record is fine. 4294967297 is 2^32 + 1
    // and would wrap to id 1 in a 32-bit int.
    const Case cases[] = {
        {deep, "is not a table (nested deeper than 64 levels)", 0},
        {R"({"worldRecordData":[)" + deep + "]}", "is not a table (nested deeper than 64 levels)", 0},
        {R"({"worldRecordData":[{"mapID":1,"worldRecord":")" + std::string(500, 'y') +
             R"("},{"mapID":2,"worldRecord":50}]})",
         "skipped entry", 1},
        {R"({"worldRecordData":[{"mapID":1,"worldRecord":40,"ourTime":"fast"},{"mapID":2,"worldRecord":50}]})",
         "skipped entry", 1},
        {R"({"worldRecordData":[{"mapID":4294967297,"worldRecord":40},{"mapID":2,"worldRecord":1e39},)"
         R"({"mapID":3,"worldRecord":50}]})",
         "skipped entry", 1},
    };
    for (const Case& c : cases) {
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before LoadAsset reads it.
        std::ofstream(assets.path / "table.json") << c.text;
        WorldRecordData table;
        table.asset = "table.json";
        engine::LogCapture log;
        // Loading counts as a success as long as one record survives, even when other entries were
        // skipped.
        EXPECT_EQ(table.LoadAsset(), c.records > 0);
        EXPECT_EQ(table.worldRecordData.size(), c.records);
        ASSERT_GE(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains(c.warning)) << log.Lines()[0].text.substr(0, 200);
        for (const auto& line : log.Lines()) EXPECT_LT(line.text.size(), 200u);
    }
    engine::Resources::SetRoot(oldRoot);
}
