/*
 * Checks the process-wide Prefs store through its static calls: what it keeps in an SQLite file or
 * in memory, what it logs, and how it starts when the file is damaged, foreign or refuses writes.
 * Because the store is shared state, the fixture closes it around each test and hands out a
 * private folder. Most tests follow one path: prepare a file, open it under a LogCapture, compare
 * values and the number of warnings, then close and open again so that the answers come from disk.
 * Two tests fork a child process, one to lose write permission and one to be killed in the middle
 * of its work, and judge it by what arrives through a pipe.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/services/Prefs.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;

namespace {

// Counts entries of exactly Warning level, so an expected 0 says nothing about messages logged at
// other levels.
int Warnings(const LogCapture& capture) {
    int n = 0;
    for (auto& line : capture.Lines())
        if (line.level == LogLevel::Warning) ++n;
    return n;
}

// Joins the captured texts one per line, for use as the message of a failing check.
std::string AllText(const LogCapture& capture) {
    std::string out;
    for (auto& t : capture.Texts()) out += t + "\n";
    return out;
}

// A file that cannot be opened gives an empty string, the same as an empty file, so callers check
// existence first where the difference matters.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole content and does not create parent folders; the folder must exist already.
void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Raw SQL on a file, to build foreign or broken stores the way another program would.
void Sql(const fs::path& p, const char* sql) {
    sqlite3* db = nullptr;
    // A fatal assertion returns only from this helper, not from the test that called it. It also
    // compiles only in functions returning void, which is why nothing is returned here.
    ASSERT_EQ(sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    char* error = nullptr;
    // sqlite3_exec runs every statement of a semicolon-separated string, so one call can create a
    // table and fill it. On success the error pointer stays null, which sqlite3_free accepts.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// A store spread over many pages, so cutting it leaves a valid header over missing data.
void WriteBigStore(const fs::path& p) {
    Prefs::Open(p);
    Prefs::SetInt("gold", 42);
    // The values alone come to 300 * 200 = 60000 bytes, far more than one database page can hold.
    for (int i = 0; i < 300; ++i)
        Prefs::SetString("filler" + std::to_string(i), std::string(200, 'a' + i % 26));
    // The store has to be closed before a caller cuts or overwrites the bytes, so that the damage
    // is met by a fresh Open.
    Prefs::Close();
}

// Gives each test an empty folder and a closed store. The path in file is only a name: SetUp does
// not create it, so a test can put anything there before Open.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A store left open by earlier code in this process would otherwise answer the first reads
        // of the test.
        Prefs::Close();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Parameterised tests carry slashes in their names, which would turn one folder into
        // several nested ones: "Cases/PrefsDamageTest" becomes "Cases_PrefsDamageTest".
        for (char& c : name)
            if (c == '/') c = '_';
        dir = fs::temp_directory_path() / ("leapway-prefs-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "prefs.sqlite3";
    }
    void TearDown() override {
        Prefs::Close();
        std::error_code ec;
        // A test may have taken away write permission on the folder, and without it the entries
        // inside could not be removed. The error_code overloads keep a failed cleanup from
        // throwing.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    fs::path file;
};

TEST_F(PrefsTest, ValuesSurviveCloseAndOpen) {
    // Neither "a" nor "a/b" exists yet, so Open has to create the missing parent folders.
    fs::path nested = dir / "a" / "b" / "prefs.sqlite3";
    // Used both as key and as value; if either were pasted into the SQL text, the quote would end
    // the literal early.
    const std::string hostile = "'); DROP TABLE prefs; --";
    const std::string emoji = "Zoë \"🏃\" 跑酷";
    {
        // The inner scope ends this capture before the second one below is created.
        LogCapture capture;
        Prefs::Open(nested);
        ASSERT_TRUE(Prefs::IsOpen());
        Prefs::SetInt("PlayerGoldCount", 120);
        Prefs::SetInt("min", INT_MIN);
        Prefs::SetInt("max", INT_MAX);
        Prefs::SetString("nickname", emoji);
        Prefs::SetString(hostile, hostile);
        Prefs::SetString("empty", "");
        Prefs::SetString("MyRecords", "{\"a\":1}");
        Prefs::SetInt("MyRecords", 5);  // a later Set of the other kind replaces the value
        Prefs::SetInt("gone", 1);
        Prefs::DeleteKey("gone");
        Prefs::Close();
        EXPECT_EQ(Warnings(capture), 0) << AllText(capture);
    }
    EXPECT_FALSE(Prefs::HasKey("PlayerGoldCount")) << "after Close the store is a fresh one in memory";

    LogCapture capture;
    Prefs::Open(nested);
    EXPECT_EQ(Warnings(capture), 0) << AllText(capture);
    EXPECT_EQ(Prefs::GetInt("PlayerGoldCount"), 120);
    EXPECT_EQ(Prefs::GetInt("min"), INT_MIN);
    EXPECT_EQ(Prefs::GetInt("max"), INT_MAX);
    EXPECT_EQ(Prefs::GetString("nickname"), emoji);
    EXPECT_EQ(Prefs::GetString(hostile), hostile);
    EXPECT_TRUE(Prefs::HasKey("empty"));
    // The default differs from the stored value, so this tells a stored empty string from a
    // missing key.
    EXPECT_EQ(Prefs::GetString("empty", "default"), "");
    EXPECT_EQ(Prefs::GetInt("MyRecords"), 5);
    EXPECT_EQ(Prefs::GetString("MyRecords", "none"), "none");
    EXPECT_FALSE(Prefs::HasKey("gone"));

    // The deletion is checked after another Open, which proves that the rows left the file and not
    // just memory.
    Prefs::DeleteAll();
    Prefs::Close();
    Prefs::Open(nested);
    EXPECT_FALSE(Prefs::HasKey("PlayerGoldCount"));
    EXPECT_FALSE(Prefs::HasKey(hostile));
}

TEST_F(PrefsTest, WrongKindReadsDefaultAndHasKeyIsExact) {
    // The same expectations run without a file and then with one. The Close at the end of the loop
    // body empties the memory store, so the second pass starts with no values.
    for (bool onDisk : {false, true}) {
        SCOPED_TRACE(onDisk ? "file" : "memory");
        if (onDisk) Prefs::Open(file);
        Prefs::SetString("CurrentSeason", "12");
        Prefs::SetInt("GameCount", 3);
        // Opening again makes the reads below depend on the kind saved in the file, not on values
        // still held in memory.
        if (onDisk) {
            Prefs::Close();
            Prefs::Open(file);
        }
        // The string "12" is not converted to a number: asking for an int gives the default 7.
        EXPECT_EQ(Prefs::GetInt("CurrentSeason", 7), 7);
        EXPECT_EQ(Prefs::GetString("GameCount", "d"), "d");
        EXPECT_EQ(Prefs::GetInt("GameCount", 7), 3);
        EXPECT_EQ(Prefs::GetInt("missing", -4), -4);
        EXPECT_TRUE(Prefs::HasKey("GameCount"));
        EXPECT_TRUE(Prefs::HasKey("CurrentSeason"));
        // Differs from a stored key by case, by a trailing space, by a missing last letter, or is
        // empty; a loose comparison in the lookup would match one of them.
        for (const char* near : {"gamecount", "GameCount ", "GameCoun", ""})
            EXPECT_FALSE(Prefs::HasKey(near)) << near;
        Prefs::Close();
    }
}

TEST_F(PrefsTest, WithoutOpenTheStoreLivesInMemory) {
    EXPECT_FALSE(Prefs::IsOpen());
    Prefs::SetInt("GameCount", 9);
    EXPECT_EQ(Prefs::GetInt("GameCount"), 9);
    Prefs::Close();
    EXPECT_FALSE(Prefs::HasKey("GameCount"));
    // Setting and closing without Open must leave no file behind in the test folder.
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(PrefsTest, EverySetIsAlreadyInTheDatabaseFile) {
    Prefs::Open(file);
    Prefs::SetInt("PlayerGoldCount", 42);
    Prefs::SetString("nickname", "it's 🏁");

    // Read by a second connection while the store is still open: nothing waits for Close.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    // Keys compare byte by byte, so "PlayerGoldCount" sorts before "nickname" because capital
    // letters come first. The row indexes below depend on this order.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, kind, ivalue, svalue FROM prefs ORDER BY key", -1, &stmt,
                                 nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    std::vector<std::string> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < 4; ++c) {
            // SQLite returns a null pointer for SQL NULL and turns integers into text. The gold
            // row therefore reads as its key, its kind, then "42|NULL". The pointer lasts only
            // until the next step, so the text is copied into the row at once.
            const unsigned char* t = sqlite3_column_text(stmt, c);
            row += (t ? reinterpret_cast<const char*>(t) : "NULL") + std::string(c < 3 ? "|" : "");
        }
        rows.push_back(row);
    }
    // The statement must be finalized first, because sqlite3_close refuses a connection that still
    // has one.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    ASSERT_EQ(rows.size(), 2u);
    // Two kinds, so the int and the string land in different columns.
    EXPECT_NE(rows[0].find("PlayerGoldCount|"), std::string::npos);
    EXPECT_NE(rows[0].find("|42|NULL"), std::string::npos) << rows[0];
    EXPECT_NE(rows[1].find("nickname|"), std::string::npos);
    EXPECT_NE(rows[1].find("|NULL|it's 🏁"), std::string::npos) << rows[1];
}

// One way to spoil the store's path, with the outcome expected from Open. The callback receives
// the path and builds whatever should be found there.
struct DamageCase {
    const char* name;
    std::function<void(const fs::path& file)> make;
    bool damaged;       // moved aside, with exactly one warning
    bool backedByFile;  // false: the store could only run in memory
};

// Lets the test framework print a case by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const DamageCase& c) { return out << c.name; }

class PrefsDamageTest : public PrefsTest, public ::testing::WithParamInterface<DamageCase> {};

// Opens the spoiled path, checks the warning and the defaults, then writes a value and opens once
// more to see whether the replacement lasts.
TEST_P(PrefsDamageTest, StartsWithDefaultsAndOneWarning) {
    const DamageCase& c = GetParam();
    fs::path target = file;
    // The case puts a regular file at "blocked", so that name can never serve as the folder of
    // this target.
    if (!c.backedByFile) target = dir / "blocked" / "prefs.sqlite3";
    c.make(target);
    std::error_code ec;
    // False for a directory and for the blocked path; then there are no bytes to compare later.
    // The error_code form reports a bad path without throwing.
    const bool wasFile = fs::is_regular_file(target, ec);
    const std::string before = wasFile ? ReadFile(target) : "";

    LogCapture capture;
    Prefs::Open(target);
    // The condition reads as (damaged or not backed by a file) ? 1 : 0. The zero-length file is
    // the case that expects 0, since it counts as new.
    EXPECT_EQ(Warnings(capture), c.damaged || !c.backedByFile ? 1 : 0) << AllText(capture);
    EXPECT_EQ(Prefs::IsOpen(), c.backedByFile);
    EXPECT_FALSE(Prefs::HasKey("gold"));
    EXPECT_EQ(Prefs::GetInt("gold", -1), -1);

    if (c.damaged) {
        fs::path aside = target;
        // The += operator appends without a separator, giving "prefs.sqlite3.damaged-1" beside the
        // original; the / operator would have made a path inside it.
        aside += ".damaged-1";
        EXPECT_TRUE(capture.Contains("prefs: " + target.string() + " is damaged (")) << AllText(capture);
        EXPECT_TRUE(capture.Contains("moved aside to " + aside.string() + ", starting with defaults"))
            << AllText(capture);
        ASSERT_TRUE(fs::exists(aside));
        if (wasFile) {
            // Equal bytes show that Open changed nothing in the file before moving it.
            EXPECT_EQ(ReadFile(aside), before) << "the damaged copy is kept as it was";
        }
    }

    // The replacement store works and is clean on the next start.
    Prefs::SetInt("gold", 7);
    EXPECT_EQ(Prefs::GetInt("gold"), 7);
    Prefs::Close();
    // Drops the lines of the first Open, so the count below covers the second one alone.
    capture.Clear();
    Prefs::Open(target);
    // A memory store loses the 7 on Close, and its path is still blocked, so the second Open gives
    // the default and warns again.
    EXPECT_EQ(Prefs::GetInt("gold", -1), c.backedByFile ? 7 : -1);
    EXPECT_EQ(Warnings(capture), c.backedByFile ? 0 : 1) << AllText(capture);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsDamageTest,
    ::testing::Values(
        DamageCase{"Truncated",
                   [](const fs::path& f) {
                       // The header at the front survives and still describes the full size, while
                       // the second half of the pages is gone.
                       WriteBigStore(f);
                       fs::resize_file(f, fs::file_size(f) / 2);
                   },
                   true, true},
        DamageCase{"TruncatedInsideHeader",
                   [](const fs::path& f) {
                       WriteBigStore(f);
                       // An SQLite file header is 100 bytes long, so 60 bytes cannot hold even
                       // that.
                       fs::resize_file(f, 60);
                   },
                   true, true},
        DamageCase{"RandomBytes",
                   [](const fs::path& f) {
                       // The fixed seed produces the same bytes on every run, so a failure can be
                       // repeated.
                       std::mt19937 rng(1234);
                       std::string bytes(8192, '\0');
                       for (char& b : bytes) b = static_cast<char>(rng());
                       WriteFile(f, bytes);
                   },
                   true, true},
        DamageCase{"PagesOverwritten",
                   [](const fs::path& f) {
                       WriteBigStore(f);
                       // Opening for both reading and writing keeps the existing content; output
                       // mode alone would truncate the file.
                       std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
                       // Writing starts at byte 4106 and ends before 7106, so the file header at
                       // the front stays intact.
                       io.seekp(4096 + 10);
                       io << std::string(3000, '\x7f');
                   },
                   true, true},
        DamageCase{"IndexPageOverwritten",
                   [](const fs::path& f) {
                       // Reading every row never touches the key index; only the integrity check sees this.
                       WriteBigStore(f);
                       sqlite3* db = nullptr;
                       ASSERT_EQ(sqlite3_open_v2(f.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
                       sqlite3_stmt* stmt = nullptr;
                       // The text primary key gives the table an automatic index. Its root page
                       // and the page size are read from the file, so the overwrite below does not
                       // depend on a fixed layout.
                       sqlite3_prepare_v2(
                           db,
                           "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_schema "
                           "WHERE type = 'index' AND tbl_name = 'prefs'",
                           -1, &stmt, nullptr);
                       ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
                       int64_t root = sqlite3_column_int64(stmt, 0);
                       int64_t pageSize = sqlite3_column_int64(stmt, 1);
                       sqlite3_finalize(stmt);
                       sqlite3_close(db);
                       std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
                       // Pages are numbered from 1: with root 3 and 4096-byte pages, writing
                       // starts at 2 * 4096 + 8 = 8200. The 8 bytes skipped hold the page type and
                       // cell count, and filling pageSize - 8 bytes stops exactly at the end of
                       // the page.
                       io.seekp((root - 1) * pageSize + 8);
                       io << std::string(static_cast<size_t>(pageSize) - 8, '\x7f');
                   },
                   true, true},
        DamageCase{"Directory", [](const fs::path& f) { fs::create_directories(f / "inside"); }, true, true},
        DamageCase{"WrongSchema",
                   [](const fs::path& f) {
                       // A valid database with a table of the expected name but other columns, so
                       // the damage shows only in the schema. Its "gold" row must not reach the
                       // reads.
                       Sql(f,
                           "CREATE TABLE prefs(name TEXT, value BLOB); INSERT INTO prefs VALUES('gold', 1);");
                   },
                   true, true},
        DamageCase{"KeyNotPrimary",
                   [](const fs::path& f) {
                       // The column names match, but nothing keeps the key unique. The reads must
                       // give the default -1 and not the 5 stored here.
                       Sql(f,
                           "CREATE TABLE prefs(key TEXT, kind INTEGER, ivalue INTEGER, svalue TEXT);"
                           "INSERT INTO prefs VALUES('gold', 1, 5, NULL);");
                   },
                   true, true},
        DamageCase{"ZeroLengthIsNew", [](const fs::path& f) { WriteFile(f, ""); }, false, true},
        DamageCase{"FolderBlockedByFile",
                   [](const fs::path& f) { WriteFile(f.parent_path(), "not a folder"); }, false, false}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// What a foreign or damaged file holds reaches the log only as a short excerpt, whichever line quotes it.
TEST_F(PrefsTest, HugeOutsideTextIsQuotedShort) {
    // One mebibyte, so a log line quoting it in full would break the length limit by far.
    const std::string huge(1 << 20, 'x');
    struct Case {
        const char* name;
        std::string sql;     // builds the file
        const char* expect;  // the line still says what happened
    } cases[] = {
        // SQLite names the broken schema entry in its message.
        {"SchemaEntryName",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER, svalue TEXT);"
         "PRAGMA writable_schema=ON;"
         "INSERT INTO sqlite_schema(type, name, tbl_name, rootpage, sql) VALUES('table', '" + huge +
             "', 't', 0, 'not sql');",
         "is damaged ("},
        // A trigger's message is the write's error.
        {"TriggerMessage",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER, svalue TEXT);"
         "CREATE TRIGGER refuse BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, '" + huge + "'); END;",
         "could not save"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases use the same folder, so the store is closed before the files under it are
        // removed.
        Prefs::Close();
        fs::remove_all(dir);
        fs::create_directories(dir);
        Sql(file, c.sql.c_str());
        LogCapture capture;
        Prefs::Open(file);
        // In the first case this writes to the replacement store; in the second the trigger
        // refuses the insert, which produces the line to check.
        Prefs::SetString("nickname", huge);
        // Without a captured line the loop below would pass without checking anything. Its limit
        // is 200 plus two paths with 12 characters each for a suffix; ".damaged-1" takes 10 of
        // them.
        ASSERT_FALSE(capture.Lines().empty());
        EXPECT_TRUE(capture.Contains(c.expect)) << AllText(capture).substr(0, 300);
        // Each line may name the store and its moved-aside copy in full; the rest stays short.
        for (const std::string& line : capture.Texts())
            EXPECT_LT(line.size(), 200 + 2 * (file.string().size() + 12)) << line.substr(0, 300);
    }
}

TEST_F(PrefsTest, DamagedCopiesAreNumbered) {
    // Plain text is no SQLite database, so each Open here moves it aside. The second finds the
    // name ending in 1 taken and must use 2, leaving the earlier copy as it was.
    WriteFile(file, "first");
    Prefs::Open(file);
    Prefs::SetInt("gold", 1);
    Prefs::Close();
    WriteFile(file, "second");
    Prefs::Open(file);
    EXPECT_EQ(ReadFile(fs::path(file.string() + ".damaged-1")), "first");
    EXPECT_EQ(ReadFile(fs::path(file.string() + ".damaged-2")), "second");
}

TEST_F(PrefsTest, DamagedFileTakesItsJournalAlong) {
    // SQLite cannot look inside a directory, so the journal beside it is still there when it is moved.
    fs::create_directories(file);
    // SQLite looks for a rollback journal under the database name plus "-journal". One left behind
    // would sit beside the replacement store as if it belonged to it.
    fs::path journal = file.string() + "-journal";
    WriteFile(journal, std::string(2048, '\x01'));
    Prefs::Open(file);
    EXPECT_TRUE(Prefs::IsOpen());
    // The number comes before "-journal", so the copy and its journal still match by SQLite's
    // naming.
    EXPECT_EQ(ReadFile(file.string() + ".damaged-1-journal"), std::string(2048, '\x01'));
    Prefs::SetInt("gold", 3);
    Prefs::Close();
    LogCapture capture;
    Prefs::Open(file);
    EXPECT_EQ(Prefs::GetInt("gold"), 3);
    EXPECT_EQ(Warnings(capture), 0) << AllText(capture);
}

// What a store refusing writes must do, run in a process that really lacks write permission.
// Returns an empty string when everything held, else what went wrong.
std::string CheckRefusedWrites(const fs::path& file) {
    // Problems are collected as text because this may run in a forked child, where a failed
    // expectation would not be counted by the parent.
    std::ostringstream problems;
    LogCapture capture;
    Prefs::Open(file);
    if (!Prefs::IsOpen()) problems << "not open; ";
    if (Prefs::GetInt("gold") != 42) problems << "gold " << Prefs::GetInt("gold") << "; ";
    if (Prefs::GetString("nickname") != "Ann")
        problems << "nickname '" << Prefs::GetString("nickname") << "'; ";
    // Three writes are refused, yet a single warning is expected for the open and all of them
    // together.
    Prefs::SetInt("gold", 50);
    Prefs::SetString("nickname", "Bob");
    Prefs::SetInt("GameCount", 1);
    if (Prefs::GetInt("gold") != 50 || Prefs::GetString("nickname") != "Bob" ||
        Prefs::GetInt("GameCount") != 1)
        problems << "memory values do not answer reads; ";
    // Counted before the second Open, which may log a warning of its own.
    if (Warnings(capture) != 1) problems << Warnings(capture) << " warnings: " << AllText(capture);
    Prefs::Close();
    // Opening again drops the values held in memory, so 42 and the missing GameCount come from the
    // file itself.
    Prefs::Open(file);
    if (Prefs::GetInt("gold") != 42 || Prefs::HasKey("GameCount")) problems << "the file changed; ";
    Prefs::Close();
    return problems.str();
}

struct RefusedCase {
    const char* name;
    fs::perms filePerms;
    fs::perms dirPerms;
};

std::ostream& operator<<(std::ostream& out, const RefusedCase& c) { return out << c.name; }

class PrefsRefusedWritesTest : public PrefsTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(PrefsRefusedWritesTest, ReadsValuesAndLogsOnce) {
    const RefusedCase& c = GetParam();
    // The store is filled and closed while the modes still allow it. Closing also means that no
    // SQLite connection is carried across the fork below, which SQLite does not support.
    Prefs::Open(file);
    Prefs::SetInt("gold", 42);
    Prefs::SetString("nickname", "Ann");
    Prefs::Close();
    fs::permissions(file, c.filePerms);
    fs::permissions(dir, c.dirPerms);

    // An ordinary user already lacks the permission, so the check can run in this process.
    if (access(file.c_str(), W_OK) != 0 || access(dir.c_str(), W_OK) != 0) {
        EXPECT_EQ(CheckRefusedWrites(file), "");
        return;
    }
    // Root writes through any mode bits: drop to an unprivileged user in a child to see the real refusal.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        std::string result;
        // The order matters: once the user id is given up, the process may no longer change its
        // groups.
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            result = "skip";
        else if (access(file.c_str(), W_OK) == 0 && access(dir.c_str(), W_OK) == 0)
            result = "skip";
        else
            result = "done:" + CheckRefusedWrites(file);
        ssize_t written = write(fds[1], result.data(), result.size());
        // Leaves without running the test framework's or the fixture's cleanup, which belongs to
        // the parent.
        _exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    // While the parent holds a write end of its own, read would never report the end of the stream
    // and the loop below would hang.
    close(fds[1]);
    std::string result;
    char buffer[512];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) result.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    // Waiting comes after reading; the other way round, a child blocked on a full pipe and the
    // waiting parent would stop each other.
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    if (result == "skip")
        GTEST_SKIP() << "writes succeed despite the mode bits and no unprivileged user is available";
    // The bare prefix means that the check ran and found nothing; any problems would follow it.
    EXPECT_EQ(result, "done:");
}

// Mode 0755 on the folder lets the unprivileged child reach the file, so that only the file's own
// mode stands in the way.
INSTANTIATE_TEST_SUITE_P(Cases, PrefsRefusedWritesTest,
                         ::testing::Values(
                             // Detected at open.
                             RefusedCase{"ReadOnlyFile", fs::perms(0444), fs::perms(0755)},
                             // Found only by the first write, which cannot create its journal.
                             RefusedCase{"ReadOnlyFolder", fs::perms(0666), fs::perms(0555)}),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PrefsTest, KilledWriterKeepsEveryCompletedSet) {
    // Carries the stored number from round to round, since all rounds continue the same file.
    int previous = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            Prefs::Open(file);
            // The loop has no exit of its own: the child ends by the kill or by a failed write to
            // the pipe.
            for (int i = Prefs::GetInt("k") + 1;; ++i) {
                Prefs::SetInt("k", i);
                // Sent only after SetInt has returned, so each number in the pipe stands for a
                // completed Set.
                if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(1);
            }
        }
        close(fds[1]);
        pollfd waitFirst{fds[0], POLLIN, 0};
        // Waits up to 10 seconds for the first number, so the kill cannot come before any Set is
        // done. The 50 ms after it let more writes follow, and the kill lands at an arbitrary
        // point among them.
        ASSERT_EQ(poll(&waitFirst, 1, 10000), 1) << "the writer never completed a Set";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // SIGKILL cannot be caught, so the child gets no chance to close the store.
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

        // Writes of 4 bytes to a pipe are atomic, so the stream holds whole numbers only.
        int last = -1;
        std::vector<char> bytes;
        char buffer[4096];
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
        close(fds[0]);
        ASSERT_GE(bytes.size(), sizeof last);
        // Rounds down to whole numbers and takes the last: 40 bytes give 40 / 4 * 4 - 4 = 36, the
        // offset of the tenth.
        std::memcpy(&last, bytes.data() + bytes.size() / sizeof last * sizeof last - sizeof last,
                    sizeof last);
        ASSERT_GT(last, previous);

        LogCapture capture;
        Prefs::Open(file);
        EXPECT_EQ(Warnings(capture), 0) << AllText(capture);
        int k = Prefs::GetInt("k");
        EXPECT_GE(k, last);
        // A kill between the return of SetInt and the write to the pipe leaves the file one ahead
        // of the last number reported.
        EXPECT_LE(k, last + 1) << "at most the Set in flight may have landed unreported";
        Prefs::Close();
        // The next writer continues from the stored k, which may be last + 1, so that is the value
        // to beat.
        previous = k;
    }
}

TEST_F(PrefsTest, DefaultPathFollowsXdgDataHome) {
    // Keeps a variable that is unset apart from one set to nothing, and copies the text because
    // later setenv calls may invalidate the pointer from getenv.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto xdg = saved("XDG_DATA_HOME");
    auto home = saved("HOME");

    setenv("HOME", "/home/runner", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(Prefs::DefaultPath(), fs::path("/data/xdg/leapway/prefs.sqlite3"));
    // A relative path and an empty value are both treated as if the variable were not set, so HOME
    // decides.
    setenv("XDG_DATA_HOME", "relative/dir", 1);
    EXPECT_EQ(Prefs::DefaultPath(), fs::path("/home/runner/.local/share/leapway/prefs.sqlite3"));
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(Prefs::DefaultPath(), fs::path("/home/runner/.local/share/leapway/prefs.sqlite3"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Prefs::DefaultPath(), fs::path("/home/runner/.local/share/leapway/prefs.sqlite3"));

    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    // The checks above do not stop the test on failure, so the environment is put back for later
    // tests in this process either way.
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

}  // namespace
