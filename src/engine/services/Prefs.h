#pragma once
// Persistent player preferences: int and string values by key, kept in one SQLite file.
// Every Set is written through at once, so a crash never loses a value that was set.
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Prefs {
public:
    // Opens (creating folders as needed) the store file. Never fails the game: a damaged file
    // (truncated, random bytes, not a database, wrong schema, a directory in its place) is moved aside
    // to "<file>.damaged-<n>" (or, if it cannot be moved, the store runs in memory) and a fresh store is
    // created; one clear engine::Log::Warning line says what happened. A read-only file: values are read,
    // writes fail with one log line (only the first failure is logged), and the in-memory values still
    // answer reads.
    static void Open(const std::filesystem::path& file);
    // Flushes and closes; later calls use a fresh, empty in-memory store.
    static void Close();
    // $XDG_DATA_HOME/leapway/prefs.sqlite3, else ~/.local/share/leapway/prefs.sqlite3
    static std::filesystem::path DefaultPath();
    // A key holding the other kind reads as the default.
    static int GetInt(const std::string& key, int defaultValue = 0);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetString(const std::string& key, const std::string& value);
    // Several values written as one transaction: after a crash the file holds all of them or none.
    using Entry = std::pair<std::string, std::variant<int, std::string>>;
    static void SetAll(const std::vector<Entry>& entries);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // True while a file backs the store (read-only included); false when running in memory.
    static bool IsOpen();
};

}  // namespace engine
