/*
 * Writes each reported event as a line to a size-bounded local file and keeps a short history in
 * memory. LogEvent builds the event, hands its text to Append and then stores it, so the history
 * also grows when there is no folder or a write fails. State is tied to the engine's reset, so the
 * folder must be set again after one.
 */
#include "engine/services/AnalyticsClient.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/ServiceSettings.h"

namespace engine {
namespace {

struct State {
    std::filesystem::path dir;
    bool initialized = false;
    int initializeCalls = 0;
    std::vector<Json> recent;
    int linesWritten = 0;
    bool failureLogged = false;
    bool oversizeLogged = false;
};

State& S() { return Engine::StateResetWithEngine<State>(); }

// Logs the first failure only; SetDataDir allows one more warning.
void WriteFailed(const std::filesystem::path& file, const std::string& why) {
    State& s = S();
    if (s.failureLogged) return;
    s.failureLogged = true;
    Log::Warning("analytics: cannot write " + Excerpt(file.string(), 120) + " (" + why + "); events are not kept");
}

// The line's own length is checked before rotation, so an event that could not fit even an empty
// file does not push the old one aside.
void Append(const std::string& line) {
    State& s = S();
    if (s.dir.empty()) return;
    const auto file = s.dir / AnalyticsClient::kFileName;
    const auto bound = static_cast<std::uintmax_t>(ServiceSettings::Number(
        "analytics", "maxFileBytes", AnalyticsClient::kDefaultMaxFileBytes, 4096, 1024.0 * 1024 * 1024));
    if (line.size() > bound) {
        if (!s.oversizeLogged) Log::Warning("analytics: an event longer than the file bound is dropped");
        s.oversizeLogged = true;
        return;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // With a bound of 4096 and a file of 4000 bytes, a line of 96 still fits and one of 97
    // rotates. If the size cannot be read, as before the first write, rotation is skipped.
    if (!ec && size + line.size() > bound) {
        std::filesystem::rename(file, s.dir / (std::string(AnalyticsClient::kFileName) + ".1"), ec);
        if (ec) {
            WriteFailed(file, "rotation: " + ec.message());
            return;
        }
    }
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (!out) {
        WriteFailed(file, std::strerror(errno));
        return;
    }
    out << line;
    // Flushing first brings buffered write errors out, so the line is counted only after the
    // stream has accepted it.
    out.flush();
    if (!out) {
        WriteFailed(file, "write failed");
        return;
    }
    ++s.linesWritten;
}

}  // namespace

void AnalyticsClient::SetDataDir(const std::filesystem::path& dir) {
    S().dir = dir;
    S().failureLogged = false;
}

std::filesystem::path AnalyticsClient::FilePath() { return S().dir.empty() ? std::filesystem::path() : S().dir / kFileName; }

void AnalyticsClient::Initialize() {
    State& s = S();
    ++s.initializeCalls;
    if (s.initialized) return;
    s.initialized = true;
    Log::Info("analytics: client started (local file " + (s.dir.empty() ? std::string("none") : Excerpt(FilePath().string(), 120)) + ")");
}

bool AnalyticsClient::IsInitialized() { return S().initialized; }
int AnalyticsClient::InitializeCalls() { return S().initializeCalls; }

void AnalyticsClient::LogEvent(std::string_view name, const Json& params) {
    State& s = S();
    Json e = Json::object();
    e["t"] = Time::realtimeSinceStartup;
    e["event"] = std::string(name);
    // Parameters that are not a JSON object are replaced by an empty one.
    e["params"] = params.is_object() ? params : Json::object();
    // Written by hand so that the time leads each line; texts that are not UTF-8 are replaced, never
    // thrown on.
    const auto dump = [](const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); };
    Append("{\"t\":" + FormatFixed(Time::realtimeSinceStartup, 3) + ",\"event\":" + dump(e["event"]) +
           ",\"params\":" + dump(e["params"]) + "}\n");
    s.recent.push_back(std::move(e));
    // The 65th event pushes out the oldest.
    if (s.recent.size() > kRecentEvents) s.recent.erase(s.recent.begin());
}

const std::vector<Json>& AnalyticsClient::RecentEvents() { return S().recent; }
int AnalyticsClient::LinesWritten() { return S().linesWritten; }

}  // namespace engine
