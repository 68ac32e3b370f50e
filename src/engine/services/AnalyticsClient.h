#pragma once
// The analytics client, as a local stand-in: nothing leaves the machine. Each event is appended as one
// JSON line {"t": real time, "event": name, "params": {...}} to analytics.jsonl in the data folder
// (beside the prefs file), so a developer can read what the game reported. The file is bounded by the
// "analytics" setting "maxFileBytes": when the next line would pass it, the file becomes
// analytics.jsonl.1 (replacing the older one) and a fresh file begins, so at most about twice the bound
// is ever kept. A file that cannot be written is logged once; the game goes on without it.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/JsonLimits.h"

namespace engine {

class AnalyticsClient {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr double kDefaultMaxFileBytes = 1024 * 1024;

    // Where the file goes; empty (the start-up value, and after an engine reset) keeps events in
    // memory only.
    static void SetDataDir(const std::filesystem::path& dir);
    static std::filesystem::path FilePath();  // empty when there is no data folder

    // Idempotent: the client starts once however often it is asked.
    static void Initialize();
    static bool IsInitialized();
    static int InitializeCalls();

    static void LogEvent(std::string_view name, const Json& params = Json::object());

    // The last events reported, newest last (at most kRecentEvents), and the lines the file received.
    static constexpr size_t kRecentEvents = 64;
    static const std::vector<Json>& RecentEvents();
    static int LinesWritten();
};

}  // namespace engine
