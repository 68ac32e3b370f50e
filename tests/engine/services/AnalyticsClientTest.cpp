// The analytics stand-in's file: one JSON line per event that a developer can read back, a size bound
// that holds with one rotation, and a folder it cannot write that costs one log line and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/ServiceSettings.h"

using engine::AnalyticsClient;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

class AnalyticsClientTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean() {
        engine::Engine::Reset();
        engine::ServiceSettings::Reset();
    }
};

TEST_F(AnalyticsClientTest, EachEventIsOneJsonLineWithItsRealTimeNameAndParameters) {
    testsupport::TempDir dir("analytics");
    AnalyticsClient::SetDataDir(dir.path);
    engine::Time::realtimeSinceStartup = 12.25;
    AnalyticsClient::LogEvent("GameWin", {{"map", 3}});
    AnalyticsClient::LogEvent("Plain");
    // A text that is not UTF-8 (a damaged nickname, say) must not cost the line.
    AnalyticsClient::LogEvent("Named", {{"name", std::string("ab\xff\xfe")}, {"quote", "a\"b\nc"}});
    AnalyticsClient::LogEvent("NotAnObject", engine::Json::array({1, 2}));

    const auto lines = Lines(dir.path / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 4u);
    std::vector<std::string> names;
    for (const auto& l : lines) {
        auto j = engine::ParseJsonBounded(l);
        ASSERT_TRUE(j && j->is_object()) << l;
        EXPECT_EQ((*j)["t"], 12.25);
        EXPECT_TRUE((*j)["params"].is_object()) << l;
        names.push_back((*j)["event"]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"GameWin", "Plain", "Named", "NotAnObject"}));
    EXPECT_EQ(engine::ParseJsonBounded(lines[0])->at("params").at("map"), 3);
    EXPECT_EQ(engine::ParseJsonBounded(lines[2])->at("params").at("quote"), "a\"b\nc");
    EXPECT_EQ(AnalyticsClient::LinesWritten(), 4);
}

TEST_F(AnalyticsClientTest, TheFileStaysWithinItsBoundAndRotatesOnceKeepingTheNewestLines) {
    testsupport::TempDir dir("analytics-rotate");
    AnalyticsClient::SetDataDir(dir.path);
    engine::ServiceSettings::Override("analytics", {{"maxFileBytes", 4096}});
    const int events = 300;  // about 60 bytes each: several rotations
    for (int i = 0; i < events; ++i) AnalyticsClient::LogEvent("Tick", {{"i", i}});

    const fs::path file = dir.path / "analytics.jsonl", older = dir.path / "analytics.jsonl.1";
    ASSERT_TRUE(fs::exists(older));
    EXPECT_LE(fs::file_size(file), 4096u);
    EXPECT_LE(fs::file_size(older), 4096u);
    // The two files together hold an unbroken run of the newest events, the very last one last.
    std::vector<std::string> all = Lines(older);
    for (auto& l : Lines(file)) all.push_back(l);
    ASSERT_GT(all.size(), 60u);
    int expect = events - static_cast<int>(all.size());
    for (const auto& l : all) {
        auto j = engine::ParseJsonBounded(l);
        ASSERT_TRUE(j) << l;
        EXPECT_EQ((*j)["params"]["i"], expect++);
    }
    EXPECT_EQ(expect, events);
    // Only one older file is ever kept.
    int files = 0;
    for (auto& e : fs::directory_iterator(dir.path)) (void)e, ++files;
    EXPECT_EQ(files, 2);
}

TEST_F(AnalyticsClientTest, AFolderItCannotWriteIsLoggedOnceAndTheEventsStillArrive) {
    testsupport::TempDir dir("analytics-blocked");
    // A file where the folder should be: no write can succeed, whoever runs the test.
    const fs::path blocked = dir.path / "not-a-folder";
    std::ofstream(blocked) << "x";
    AnalyticsClient::SetDataDir(blocked);
    engine::LogCapture log;
    for (int i = 0; i < 5; ++i) AnalyticsClient::LogEvent("GameWin", {{"map", i}});
    EXPECT_EQ(log.Count("analytics: cannot write"), 1);
    EXPECT_EQ(AnalyticsClient::LinesWritten(), 0);
    EXPECT_EQ(AnalyticsClient::RecentEvents().size(), 5u);
    // With no folder at all (tests, or before start-up) nothing is written and nothing is logged.
    AnalyticsClient::SetDataDir({});
    log.Clear();
    AnalyticsClient::LogEvent("GameWin");
    EXPECT_EQ(log.Count("analytics"), 0);
}

}  // namespace
