/*
 * Keeps int and string values in one process-wide map and mirrors changes into a SQLite table when
 * a file is open. Opening checks the file, loads its rows into the map and prepares the write
 * statements. After that, reads are answered from the map alone, while writes change the map first
 * and the table second. A file judged damaged is moved aside and opening is tried once more; after
 * other failures the store works in memory. The public calls that touch the store take one mutex,
 * and the helpers expect it to be held.
 */
#include "engine/services/Prefs.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// Stored in the kind column; a row of any other kind is ignored.
enum class Kind : int { Int = 1, String = 2 };

// Only the field that kind names carries meaning; the other keeps its default.
struct Value {
    Kind kind = Kind::Int;
    int i = 0;
    std::string s;
};

// Damage means the file can never become a usable store, so it may be replaced. Anything else
// (locked by another process, no permission) leaves the file alone for the next start.
struct OpenFailure {
    bool damaged;
    std::string reason;
};

// Long enough to ride out another process's write, short enough not to hang a frame for long.
constexpr int busyTimeoutMs = 2000;

// SQLite's messages can quote the file's own schema, a trigger's text or a key: outside text, so short.
constexpr size_t quoteBytes = 120;

std::string Quote(const std::string& outside) { return Excerpt(outside, quoteBytes); }

constexpr const char* createSql =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ivalue INTEGER, svalue TEXT)";
// excluded is the row that could not be inserted. Both value columns are replaced, so a key that
// changes from the int 5 to the string "a" ends with a NULL ivalue and no stale 5.
constexpr const char* upsertSql =
    "INSERT INTO prefs(key, kind, ivalue, svalue) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ivalue = excluded.ivalue, svalue = excluded.svalue";
constexpr const char* deleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* deleteAllSql = "DELETE FROM prefs";
// LoadValues reads these columns by position, 0 to 3, so their order must match it.
constexpr const char* selectSql = "SELECT key, kind, ivalue, svalue FROM prefs";

// Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
// 0xff is 11, which is SQLITE_CORRUPT. Without the mask such codes would not count as damage.
bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// The text must be fetched before its byte count, because fetching may convert the value and
// change its length. Using the count keeps zero bytes inside the text. NULL gives an empty string,
// so a caller who cares about the difference checks the column type first.
std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

// Owns one prepared statement and finalizes it once. Copying is deleted because two owners would
// finalize the same handle.
class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { Reset(); }
    // Finalizes the held statement, then takes ownership of s. Called with no argument it just
    // releases.
    void Reset(sqlite3_stmt* s = nullptr) {
        if (stmt) sqlite3_finalize(stmt);
        stmt = s;
    }
    sqlite3_stmt* Get() const { return stmt; }
    explicit operator bool() const { return stmt != nullptr; }

private:
    sqlite3_stmt* stmt = nullptr;
};

// The open file and the values loaded from it. A null db means the store runs in memory, where the
// map still works in full.
struct Store {
    sqlite3* db = nullptr;
    Statement upsert;
    Statement remove;
    Statement removeAll;
    fs::path path;
    bool readOnly = false;
    // Limits the log to one write warning per opened store; closing or opening clears it.
    bool writeFailureLogged = false;
    // The source of every read. It keeps a new value even when writing that value to the file
    // failed.
    std::map<std::string, Value, std::less<>> values;

    // Statements go first: sqlite3_close_v2 keeps a connection alive until its last statement is
    // finalized, which would hold the file open. The values and the path are left for the caller
    // to clear.
    void CloseDb() {
        upsert.Reset();
        remove.Reset();
        removeAll.Reset();
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        readOnly = false;
        writeFailureLogged = false;
    }
};

// Not recursive: a helper that locked it, or a public method that called another locking one,
// would deadlock.
std::mutex mutex;
Store store;

// Copies the message out at once, since it belongs to the connection and is gone after closing.
// The connection is null when SQLite could not allocate one; the text then comes from the code
// alone.
std::optional<OpenFailure> Fail(sqlite3* db, int rc, const std::string& prefix = "") {
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return OpenFailure{IsDamage(rc), prefix + Quote(message)};
}

std::optional<OpenFailure> Exec(sqlite3* db, const char* sql) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc);
    return std::nullopt;
}

std::optional<OpenFailure> QuickCheck(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
    Statement stmt;
    // Ownership is taken before rc is looked at, so every return path finalizes. After a failed
    // prepare raw is null and there is nothing to finalize.
    stmt.Reset(raw);
    if (rc != SQLITE_OK) return Fail(db, rc);
    rc = sqlite3_step(stmt.Get());
    if (rc == SQLITE_ROW) {
        std::string result = ColumnText(stmt.Get(), 0);
        if (result != "ok") return OpenFailure{true, "integrity check failed: " + Quote(result)};
        return std::nullopt;
    }
    if (rc == SQLITE_DONE) return OpenFailure{true, "integrity check gave no result"};
    return Fail(db, rc);
}

// The table must hold what we read and write, with the key as the only primary key column,
// or the upsert cannot work.
std::optional<OpenFailure> CheckSchema(sqlite3* db, bool& tableExists) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &raw, nullptr);
    Statement stmt;
    stmt.Reset(raw);
    if (rc != SQLITE_OK) return Fail(db, rc);
    // Column name to its place in the primary key, counted from 1; 0 means it is not part of the
    // key.
    std::map<std::string, int> pkByColumn;
    while ((rc = sqlite3_step(stmt.Get())) == SQLITE_ROW)
        pkByColumn[ColumnText(stmt.Get(), 1)] = sqlite3_column_int(stmt.Get(), 5);
    if (rc != SQLITE_DONE) return Fail(db, rc);
    tableExists = !pkByColumn.empty();
    if (!tableExists) return std::nullopt;
    for (const char* column : {"key", "kind", "ivalue", "svalue"}) {
        if (!pkByColumn.count(column))
            return OpenFailure{true, std::string("wrong schema: table prefs has no column ") + column};
    }
    // Each column must be either key and in the primary key, or neither. With PRIMARY KEY(key,
    // kind), kind has pk 2 and the table is rejected. Extra columns outside the primary key pass
    // this check.
    for (auto& [name, pk] : pkByColumn) {
        if ((name == "key") != (pk != 0))
            return OpenFailure{true, "wrong schema: key is not the primary key of table prefs"};
    }
    return std::nullopt;
}

std::optional<OpenFailure> Prepare(sqlite3* db, const char* sql, Statement& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    out.Reset(raw);
    // The schema was checked, so a statement that does not compile means the table is not ours.
    if (rc != SQLITE_OK) return OpenFailure{true, "wrong schema: " + Quote(sqlite3_errmsg(db))};
    return std::nullopt;
}

// A row that cannot be used is counted in skipped and passed over, so one odd entry does not cost
// the player the others. An error while stepping fails the whole load.
std::optional<OpenFailure> LoadValues(sqlite3* db, std::map<std::string, Value, std::less<>>& values,
                                      int& skipped) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, selectSql, -1, &raw, nullptr);
    Statement stmt;
    stmt.Reset(raw);
    if (rc != SQLITE_OK) return OpenFailure{true, "wrong schema: " + Quote(sqlite3_errmsg(db))};
    sqlite3_stmt* s = stmt.Get();
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        // SQLite allows NULL in a primary key that is not an integer unless NOT NULL is declared,
        // and CheckSchema does not ask for that.
        if (sqlite3_column_type(s, 0) == SQLITE_NULL) {
            ++skipped;
            continue;
        }
        std::string key = ColumnText(s, 0);
        // Read as 64 bits so that a large kind is not cut down to a valid one: 4294967297 would
        // become 1 in 32 bits.
        int64_t kind = sqlite3_column_int64(s, 1);
        Value v;
        // SQLite columns can hold values of another type than declared. Without the type check,
        // the text "abc" in ivalue would be read as 0.
        if (kind == static_cast<int>(Kind::Int) && sqlite3_column_type(s, 2) == SQLITE_INTEGER) {
            int64_t i = sqlite3_column_int64(s, 2);
            // The column holds 64 bits. A value such as 3000000000 is skipped, where a plain cast
            // would turn it into -1294967296.
            if (i < INT_MIN || i > INT_MAX) {
                ++skipped;
                continue;
            }
            v.kind = Kind::Int;
            v.i = static_cast<int>(i);
        } else if (kind == static_cast<int>(Kind::String) && sqlite3_column_type(s, 3) != SQLITE_NULL) {
            v.kind = Kind::String;
            v.s = ColumnText(s, 3);
        } else {
            ++skipped;
            continue;
        }
        values[std::move(key)] = std::move(v);
    }
    if (rc != SQLITE_DONE) return Fail(db, rc);
    return std::nullopt;
}

// Fills `out` on success; on failure `out` is left closed and empty.
std::optional<OpenFailure> TryOpen(const fs::path& path, Store& out) {
    std::error_code ec;
    // Follows links, so a link to a regular file is accepted. A missing file goes on to be created
    // below.
    fs::file_status status = fs::status(path, ec);
    if (!ec && fs::exists(status) && !fs::is_regular_file(status)) {
        // A fifo would block the first read forever, a directory never opens: neither is a store.
        return OpenFailure{true,
                           fs::is_directory(status) ? "a directory is in its place" : "not a regular file"};
    }

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Cleans up after a failure at any later step. out.db is not set until the end, so CloseDb
    // only finalizes the statements already prepared, and db itself is closed here once. SQLite
    // usually hands back a connection even when opening fails, so that case needs the close too.
    auto fail = [&](std::optional<OpenFailure> f) {
        out.CloseDb();
        out.values.clear();
        if (db) sqlite3_close_v2(db);
        return f;
    };
    if (rc != SQLITE_OK) return fail(Fail(db, rc));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);

    if (auto f = QuickCheck(db)) return fail(f);
    // SQLite falls back to read-only when it may not write the file and still reports success, so
    // the connection has to be asked.
    bool readOnly = sqlite3_db_readonly(db, "main") == 1;
    if (!readOnly) {
        // A rollback journal lets a read-only file still be read, unlike WAL which needs its -shm file;
        // FULL syncs every commit, so a completed Set also survives a power cut, not only a kill.
        if (auto f = Exec(db, "PRAGMA journal_mode=DELETE")) return fail(f);
    }
    if (auto f = Exec(db, "PRAGMA synchronous=FULL")) return fail(f);

    bool tableExists = false;
    if (auto f = CheckSchema(db, tableExists)) return fail(f);
    // A read-only file without the table still opens, with no values and no prepared statements;
    // Write copes with the null statements.
    if (!tableExists && !readOnly) {
        if (auto f = Exec(db, createSql)) return fail(f);
        tableExists = true;
    }

    std::map<std::string, Value, std::less<>> values;
    int skipped = 0;
    if (tableExists) {
        if (auto f = LoadValues(db, values, skipped)) return fail(f);
        // Also done for a read-only file: compiling a write changes nothing, and the refusal comes
        // when it is stepped.
        for (auto [sql, stmt] : {std::pair{upsertSql, &out.upsert}, std::pair{deleteSql, &out.remove},
                                 std::pair{deleteAllSql, &out.removeAll}}) {
            if (auto f = Prepare(db, sql, *stmt)) return fail(f);
        }
    }

    // The connection and values are handed over only now, after the last step that can fail.
    out.db = db;
    out.path = path;
    out.readOnly = readOnly;
    out.writeFailureLogged = false;
    out.values = std::move(values);
    if (skipped > 0)
        Log::Warning("prefs: " + path.string() + ": ignored " + std::to_string(skipped) +
                     " unreadable entries");
    return std::nullopt;
}

// Moves the damaged file and its journal files to the first free "<file>.damaged-<n>".
std::optional<fs::path> MoveAside(const fs::path& path, std::string& error) {
    std::error_code ec;
    // Tries the suffixes 1 to 999 and then gives up, so the search has an end.
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = path;
        // += extends the file name, giving "prefs.sqlite3.damaged-1"; the / operator would name a
        // child of the file instead.
        aside += ".damaged-" + std::to_string(n);
        // Looks at the name itself, so even a dangling link counts as taken. The check matters
        // because rename would replace an existing file and lose an earlier copy.
        if (fs::symlink_status(aside, ec).type() != fs::file_type::not_found) continue;
        fs::rename(path, aside, ec);
        if (ec) {
            error = ec.message();
            return std::nullopt;
        }
        // A stale journal left beside a fresh file would be played back into it.
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            fs::path side = path;
            side += suffix;
            if (!fs::exists(fs::symlink_status(side, ec))) continue;
            fs::path sideAside = aside;
            sideAside += suffix;
            fs::rename(side, sideAside, ec);
            // A side file that cannot be moved is deleted instead, for the same reason.
            if (ec) fs::remove(side, ec);
        }
        return aside;
    }
    error = "too many damaged copies already";
    return std::nullopt;
}

// Must follow the failed SQLite call directly, because sqlite3_errmsg describes the latest call on
// the connection.
void ReportWriteFailure(const std::string& what) {
    if (store.writeFailureLogged) return;
    store.writeFailureLogged = true;
    std::string reason = store.db ? Quote(sqlite3_errmsg(store.db)) : "no table";
    Log::Warning("prefs: could not save " + what + " to " + store.path.string() + " (" + reason +
                 "); changes are kept in memory only, further failures are not logged");
}

// Runs one statement as its own transaction.
void Write(Statement& stmt, const std::string& what, const std::function<void(sqlite3_stmt*)>& bind) {
    // In memory mode there is nothing to save and nothing to report; the caller has already
    // changed the map.
    if (!store.db) return;
    if (!stmt) {
        ReportWriteFailure(what);
        return;
    }
    sqlite3_stmt* s = stmt.Get();
    // SQLite refuses to bind to a statement that has been stepped but not reset. Clearing the
    // bindings keeps a value from an earlier call out of this one.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    bind(s);
    int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) ReportWriteFailure(what);
    // Leaves the statement idle, also after a failed step, so it holds no lock between calls.
    sqlite3_reset(s);
}

// Key is parameter 1 in both the upsert and the delete, so both share this. SQLITE_TRANSIENT makes
// SQLite copy the bytes, and the explicit length keeps zero bytes inside the key.
void BindKey(sqlite3_stmt* s, const std::string& key) {
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// The caller holds the mutex.
void CloseLocked() {
    store.CloseDb();
    store.values.clear();
    store.path.clear();
}

std::string Quoted(const std::string& key) { return "\"" + Quote(key) + "\""; }

}  // namespace

// The old store is closed before anything can fail, so each early return leaves an empty in-memory
// store. Values set in memory before Open are dropped, not carried into the file.
void Prefs::Open(const fs::path& file) {
    std::lock_guard lock(mutex);
    CloseLocked();
    const std::string name = file.string();
    const std::string inMemory = "; using defaults in memory, changes will not be saved";

    std::error_code ec;
    fs::path parent = file.parent_path();
    // A bare file name has an empty parent and needs no folder.
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec) {
            Log::Warning("prefs: cannot create folder " + parent.string() + " (" + ec.message() + ")" +
                         inMemory);
            return;
        }
    }

    auto failure = TryOpen(file, store);
    if (!failure) {
        if (store.readOnly) {
            Log::Warning("prefs: " + name + " is read-only; values are read but changes will not be saved");
            // The line above has already told the user, so the first refused write does not log
            // again.
            store.writeFailureLogged = true;
        }
        return;
    }
    // A locked file or missing permission may be gone at the next start, so the file stays where
    // it is.
    if (!failure->damaged) {
        Log::Warning("prefs: cannot open " + name + " (" + failure->reason + ")" + inMemory);
        return;
    }

    std::string moveError;
    auto aside = MoveAside(file, moveError);
    if (!aside) {
        Log::Warning("prefs: " + name + " is damaged (" + failure->reason +
                     ") and could not be moved aside (" + moveError + ")" + inMemory);
        return;
    }
    // The path is free now, so this normally creates a new file. There is no third try, so a place
    // that keeps failing cannot cause a loop.
    auto second = TryOpen(file, store);
    if (second) {
        Log::Warning("prefs: " + name + " is damaged (" + failure->reason + "); moved aside to " +
                     aside->string() + ", but a fresh store could not be created (" + second->reason + ")" +
                     inMemory);
        return;
    }
    Log::Warning("prefs: " + name + " is damaged (" + failure->reason + "); moved aside to " +
                 aside->string() + ", starting with defaults");
}

void Prefs::Close() {
    std::lock_guard lock(mutex);
    CloseLocked();
}

fs::path Prefs::DefaultPath() {
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid for this variable and are ignored.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        fs::path homeDir;
        if (home && *home) {
            homeDir = home;
        } else {
            // getpwuid_r puts its strings in this buffer and entry points into it, so the folder
            // is copied into homeDir while the buffer lives. It can return 0 with found null, when
            // the user has no entry, hence both checks.
            std::vector<char> buffer(16384);
            passwd entry{};
            passwd* found = nullptr;
            if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
                found->pw_dir)
                homeDir = found->pw_dir;
        }
        base = homeDir / ".local" / "share";
    }
    return base / "leapway" / "prefs.sqlite3";
}

// No conversion between kinds: after SetString("level", "3"), GetInt("level", 1) gives 1.
int Prefs::GetInt(const std::string& key, int defaultValue) {
    std::lock_guard lock(mutex);
    auto it = store.values.find(key);
    if (it == store.values.end() || it->second.kind != Kind::Int) return defaultValue;
    return it->second.i;
}

// Returns a copy made under the lock, so a later Set cannot change it.
std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    std::lock_guard lock(mutex);
    auto it = store.values.find(key);
    if (it == store.values.end() || it->second.kind != Kind::String) return defaultValue;
    return it->second.s;
}

// The map is updated first, so reads see the new value even if the write fails. The lambda runs
// inside Write, before this returns, so capturing by reference is sound.
void Prefs::SetInt(const std::string& key, int value) {
    std::lock_guard lock(mutex);
    store.values[key] = Value{Kind::Int, value, {}};
    Write(store.upsert, Quoted(key), [&](sqlite3_stmt* s) {
        BindKey(s, key);
        sqlite3_bind_int(s, 2, static_cast<int>(Kind::Int));
        sqlite3_bind_int64(s, 3, value);
        sqlite3_bind_null(s, 4);
    });
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex);
    store.values[key] = Value{Kind::String, 0, value};
    Write(store.upsert, Quoted(key), [&](sqlite3_stmt* s) {
        BindKey(s, key);
        sqlite3_bind_int(s, 2, static_cast<int>(Kind::String));
        sqlite3_bind_null(s, 3);
        // An empty string is bound as empty text, not NULL. LoadValues skips a string row whose
        // svalue is NULL, so the difference decides whether the key survives a restart.
        sqlite3_bind_text(s, 4, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

// Entries are applied in order, so for a key listed twice the last value stays.
void Prefs::SetAll(const std::vector<Entry>& entries) {
    std::lock_guard lock(mutex);
    // IMMEDIATE takes the write lock at the start, so another process's lock is met here and not
    // halfway through the entries. The flag records whether a COMMIT is owed at the end.
    const bool inTransaction = store.db && sqlite3_exec(store.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const auto& entry : entries) {
        // Named, not bound: a lambda may not capture a structured binding (clang before 16).
        const std::string& key = entry.first;
        const auto& value = entry.second;
        if (const int* i = std::get_if<int>(&value)) {
            store.values[key] = Value{Kind::Int, *i, {}};
            Write(store.upsert, Quoted(key), [&](sqlite3_stmt* s) {
                BindKey(s, key);
                sqlite3_bind_int(s, 2, static_cast<int>(Kind::Int));
                sqlite3_bind_int64(s, 3, *i);
                sqlite3_bind_null(s, 4);
            });
        } else {
            const std::string& text = std::get<std::string>(value);
            store.values[key] = Value{Kind::String, 0, text};
            Write(store.upsert, Quoted(key), [&](sqlite3_stmt* s) {
                BindKey(s, key);
                sqlite3_bind_int(s, 2, static_cast<int>(Kind::String));
                sqlite3_bind_null(s, 3);
                sqlite3_bind_text(s, 4, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            });
        }
    }
    // A failed COMMIT can leave the transaction open, and then the next BEGIN would be refused;
    // ROLLBACK ends it. The file keeps its old values while the map keeps the new ones.
    if (inTransaction && sqlite3_exec(store.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(store.db, "ROLLBACK", nullptr, nullptr, nullptr);
        ReportWriteFailure("a batch of " + std::to_string(entries.size()) + " values");
    }
}

// True for a key of either kind, so GetInt may still give its default.
bool Prefs::HasKey(const std::string& key) {
    std::lock_guard lock(mutex);
    return store.values.count(key) > 0;
}

// Removing an absent key matches no row, which SQLite counts as success, so nothing is logged.
void Prefs::DeleteKey(const std::string& key) {
    std::lock_guard lock(mutex);
    store.values.erase(key);
    Write(store.remove, "the removal of " + Quoted(key), [&](sqlite3_stmt* s) { BindKey(s, key); });
}

// Deletes the rows but keeps the table and the prepared statements, so later Sets still work.
void Prefs::DeleteAll() {
    std::lock_guard lock(mutex);
    store.values.clear();
    Write(store.removeAll, "the removal of all values", [](sqlite3_stmt*) {});
}

bool Prefs::IsOpen() {
    std::lock_guard lock(mutex);
    return store.db != nullptr;
}

}  // namespace engine
