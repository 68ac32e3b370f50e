// A writer killed at any moment, over and over on the same file: the store stays sound and keeps every
// value whose Set had returned.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/Log.h"
#include "engine/services/Prefs.h"

using engine::Prefs;

namespace {

// Every write carries a sequence number that grows across trials, so "this value or a later one of
// the same key" is a comparison. Keys alternate between ints and strings; strings vary in length up
// to several pages, so a kill can land in the middle of an overflow chain.
constexpr int kKeys = 12;
constexpr int kTrials = 40;
constexpr int kSeqPerTrial = 1'000'000;

bool IsIntKey(int k) { return k % 2 == 0; }
std::string KeyName(int k) { return (IsIntKey(k) ? "int" : "str") + std::to_string(k / 2); }
int KeyOf(int seq) { return seq % kKeys; }
std::string StringValue(int seq) {
    return "v" + std::to_string(seq) + ":" + std::string(static_cast<size_t>(int64_t{seq} * 7919 % 9000), char('a' + seq % 26));
}

// The sequence number a stored value was written with, or -1 when it is no value this test writes.
int SeqOf(int key, const std::string& name) {
    if (IsIntKey(key)) {
        const int v = Prefs::GetInt(name, -1);
        return v >= 0 && KeyOf(v) == key ? v : -1;
    }
    const std::string s = Prefs::GetString(name, "");
    const size_t colon = s.find(':');
    if (s.size() < 2 || s[0] != 'v' || colon == std::string::npos) return -1;
    const int seq = std::atoi(s.substr(1, colon - 1).c_str());
    return KeyOf(seq) == key && s == StringValue(seq) ? seq : -1;
}

// Runs in the forked child until killed; it must never return into the test framework.
[[noreturn]] void Writer(const std::filesystem::path& file, int firstSeq, int ackFd) noexcept {
    Prefs::Open(file);
    for (int seq = firstSeq;; ++seq) {
        const int key = KeyOf(seq);
        if (IsIntKey(key))
            Prefs::SetInt(KeyName(key), seq);
        else
            Prefs::SetString(KeyName(key), StringValue(seq));
        // Four bytes are below PIPE_BUF, so the parent only ever reads whole acknowledgements.
        if (write(ackFd, &seq, sizeof seq) != static_cast<ssize_t>(sizeof seq)) _exit(1);
    }
}

void ReadAcks(int fd, std::vector<char>& bytes, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) bytes.insert(bytes.end(), buffer, buffer + n);
}

std::string IntegrityCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    // Read-write, so that a journal left by the kill is rolled back as any later opener would.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::string e = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return e;
    }
    std::string result;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            result += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    } else {
        result = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

}  // namespace

TEST(PrefsKillTest, KilledWriterLeavesASoundStoreWithEveryAcknowledgedValue) {
    testsupport::TempDir dir("prefs-kill");
    const auto file = dir.path / "prefs.sqlite3";
    Prefs::Close();
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfterUs(0, 30'000);

    std::map<int, int> acked;  // key -> latest acknowledged sequence number, over all trials
    int acknowledgedTrials = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const int firstSeq = trial * kSeqPerTrial;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            Writer(file, firstSeq, fds[1]);
        }
        close(fds[1]);
        // Kill at a random moment: from the start on even trials, so some kills land inside Open;
        // from the first acknowledgement on odd ones, so a loaded machine that opens slowly still has
        // kills among the writes. Acknowledgements are drained meanwhile, so the pipe never fills and
        // stalls the writer.
        std::vector<char> bytes;
        if (trial % 2 == 1) {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (bytes.empty() && std::chrono::steady_clock::now() < giveUp) ReadAcks(fds[0], bytes, 10);
        }
        const auto killAt = std::chrono::steady_clock::now() + std::chrono::microseconds(killAfterUs(random));
        while (std::chrono::steady_clock::now() < killAt) ReadAcks(fds[0], bytes, 1);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer status " << status;
        for (size_t before = SIZE_MAX; before != bytes.size();) {
            before = bytes.size();
            ReadAcks(fds[0], bytes, 0);
        }
        close(fds[0]);

        const size_t count = bytes.size() / sizeof(int);
        ASSERT_EQ(bytes.size() % sizeof(int), 0u);
        int lastSeq = firstSeq - 1;
        for (size_t i = 0; i < count; ++i) {
            int seq = 0;
            std::memcpy(&seq, bytes.data() + i * sizeof seq, sizeof seq);
            ASSERT_EQ(seq, lastSeq + 1) << "acknowledgements out of order";
            lastSeq = seq;
            acked[KeyOf(seq)] = seq;
        }
        if (count > 0) ++acknowledgedTrials;
        if (!std::filesystem::exists(file)) {
            ASSERT_EQ(count, 0u) << "values were acknowledged but no file exists";
            continue;
        }

        ASSERT_EQ(IntegrityCheck(file), "ok");
        engine::LogCapture log;
        Prefs::Open(file);
        EXPECT_TRUE(log.Texts().empty()) << log.Texts().front();
        for (const auto& [key, seq] : acked) {
            const int stored = SeqOf(key, KeyName(key));
            // At most the one Set in flight at the kill may have landed unacknowledged.
            EXPECT_GE(stored, seq) << KeyName(key) << " lost its acknowledged value";
            EXPECT_LE(stored, lastSeq + 1) << KeyName(key) << " holds a value never written";
        }
        Prefs::Close();
    }
    // Most kills must land after writes began, or the test says little.
    EXPECT_GE(acknowledgedTrials, kTrials / 2);
}
