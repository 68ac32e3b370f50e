/*
 * Runs the built game as a separate headless process and judges it from outside, by its exit code,
 * its printed output and the preferences database it leaves in a temporary directory. One test
 * launches twice on the same directory to check start-up order and stored progress, one plants
 * damaged preference files before the launch, and one passes a bad flag.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "TestSupport.h"


using testsupport::TempDir;

namespace {
size_t Pos(const std::string& out, const std::string& needle, size_t from = 0) { return out.find(needle, from); }

// Lists the stored preferences as key=value lines sorted by key, so a test can search for text
// such as PlayerGoldCount=350. A database that cannot be opened gives an empty string, which makes
// those searches fail.
std::string Dump(const std::filesystem::path& db) {
    sqlite3* h = nullptr;
    std::string out;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return out;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT key, ivalue, svalue FROM prefs ORDER BY key", -1, &st, nullptr);
    // The statement stays null when the query cannot be prepared, for instance without a prefs
    // table; the loop is then skipped and finalizing null does nothing.
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        out += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        out += "=";
        // A row holds its value in either svalue or ivalue; a null svalue means the integer is the
        // one to print.
        if (sqlite3_column_type(st, 2) != SQLITE_NULL) out += reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        else out += std::to_string(sqlite3_column_int(st, 1));
        out += "\n";
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}
}  // namespace

TEST(HeadlessRun, StartUpSequenceAndStoredProgress) {
    // Both launches share this directory, which is how the second one finds what the first stored.
    TempDir dir("run");
    auto first = testsupport::Run({LEAPWAY_BINARY, "--headless", "--seconds", "5", "--data-dir", dir.path.string(), "--verbose"});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string& out = first.output;
    // The tuning dump, the dots one by one, then the set-up's lines in order.
    size_t dump = Pos(out, "RemoteConfig configured and ready!");
    // The line break is part of the search: without it, "Loading." would also match the start of
    // "Loading...".
    size_t one = Pos(out, "Loading.\n");
    size_t three = Pos(out, "Loading...\n");
    size_t lap = Pos(out, "lap count: 3 --- battleRoyale");
    size_t ai = Pos(out, "AILevels.Instance().CurrentAILevel: ");
    // Each position is checked before the comparisons because npos is the largest size_t: a
    // missing last line would otherwise pass as coming after all the others.
    ASSERT_NE(dump, std::string::npos) << out;
    ASSERT_NE(one, std::string::npos) << out;
    ASSERT_NE(three, std::string::npos) << out;
    ASSERT_NE(lap, std::string::npos) << out;
    ASSERT_NE(ai, std::string::npos) << out;
    EXPECT_LT(dump, one);
    EXPECT_LT(one, three);
    EXPECT_LT(three, lap);
    EXPECT_LT(lap, ai);
    EXPECT_NE(Pos(out, "ClassicModeOn: False"), std::string::npos);
    auto prefs = Dump(dir.path / "prefs.sqlite3");
    EXPECT_NE(prefs.find("PlayerGoldCount=350"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("OldUserCompletedMapIDsOperationFinished=1"), std::string::npos) << prefs;

    // A second launch reads the stored values; once a game is counted the opponent level drops.
    {
        // The store is edited between the launches, while no game process has it open. 777 differs
        // from the 350 of the first run, so finding it later shows that the second launch kept the
        // stored value.
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open((dir.path / "prefs.sqlite3").c_str(), &h), SQLITE_OK);
        sqlite3_exec(h, "UPDATE prefs SET ivalue = 777 WHERE key = 'PlayerGoldCount';"
                        "INSERT OR REPLACE INTO prefs(key, kind, ivalue, svalue) VALUES('GameCount', 1, 1, NULL);"
                        "INSERT OR REPLACE INTO prefs(key, kind, ivalue, svalue) VALUES('CurrentAILevel', 1, 50, NULL);",
                     nullptr, nullptr, nullptr);
        sqlite3_close(h);
    }
    auto second = testsupport::Run({LEAPWAY_BINARY, "--headless", "--seconds", "4", "--data-dir", dir.path.string(), "--verbose"});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    // The stored level of 50 must drop by 10 to 40 with one game counted, both in the printed line
    // and in the database afterwards.
    EXPECT_NE(second.output.find("AILevels.Instance().CurrentAILevel: 40"), std::string::npos) << second.output;
    prefs = Dump(dir.path / "prefs.sqlite3");
    EXPECT_NE(prefs.find("PlayerGoldCount=777"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("CurrentAILevel=40"), std::string::npos) << prefs;
}

// Each case puts something unusable where the database belongs; the game must still exit with 0,
// print a prefs message and get as far as the lap count. The truncated case passes the length 16
// explicitly, because a plain C string would end before the zero byte that closes SQLite's header
// text.
TEST(HeadlessRun, DamagedPrefsNeverStopTheGame) {
    struct Case {
        const char* name;
        void (*make)(const std::filesystem::path&);
    } cases[] = {
        {"random bytes", [](const std::filesystem::path& p) { std::ofstream(p) << "\x13\x37 not a database at all"; }},
        {"directory", [](const std::filesystem::path& p) { std::filesystem::create_directories(p); }},
        {"truncated", [](const std::filesystem::path& p) { std::ofstream(p) << std::string("SQLite format 3\0", 16) << "xx"; }},
    };
    for (auto& c : cases) {
        // A new directory for each case keeps one case's damage out of the next.
        TempDir dir("damaged");
        c.make(dir.path / "prefs.sqlite3");
        auto r = testsupport::Run({LEAPWAY_BINARY, "--headless", "--seconds", "4", "--data-dir", dir.path.string(), "--verbose"});
        // EXPECT rather than ASSERT lets the remaining cases run after a failure, and the case
        // name in the message tells which one broke.
        EXPECT_EQ(r.exitCode, 0) << c.name << "\n" << r.output;
        EXPECT_NE(r.output.find("prefs: "), std::string::npos) << c.name << "\n" << r.output;
        EXPECT_NE(r.output.find("lap count: 3"), std::string::npos) << c.name;
    }
}

// An exit code of 2 tells a refused flag from a normal end, which is 0, and from a process killed
// by a signal, which Run reports as -1.
TEST(HeadlessRun, RejectsBadFlags) {
    auto r = testsupport::Run({LEAPWAY_BINARY, "--seconds", "soon"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("--seconds: not a number"), std::string::npos);
}
