/*
 * Routes log lines to one process-wide sink or, when none is set, to stderr, and formats numbers
 * as text. A capture installs itself as the sink when built and puts the earlier one back when
 * destroyed, so nested captures must end in reverse order.
 */
#include "engine/core/Log.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <utility>

namespace engine {

namespace {
bool verbose = false;
Log::Sink sink;
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    if (sink) {
        // The line owns a copy of the text, so it can outlive the caller's view.
        sink(LogLine{level, std::string(text)});
        return;
    }
    if (verbose || level == LogLevel::Error) {
        const char* tag = level == LogLevel::Info ? "" : (level == LogLevel::Warning ? "warning: " : "error: ");
        std::cerr << tag << text << '\n';
    }
}

void Log::SetVerbose(bool on) { verbose = on; }
bool Log::Verbose() { return verbose; }
Log::Sink Log::SetSink(Sink s) { return std::exchange(sink, std::move(s)); }

LogCapture::LogCapture() {
    // The sink holds this, so the object must stay at its address while installed.
    previous = Log::SetSink([this](const LogLine& l) { lines.push_back(l); });
}
LogCapture::~LogCapture() { Log::SetSink(std::move(previous)); }

std::vector<std::string> LogCapture::Texts() const {
    std::vector<std::string> out;
    for (auto& l : lines) out.push_back(l.text);
    return out;
}
bool LogCapture::Contains(std::string_view needle) const { return Count(needle) > 0; }
// Counts matching lines, not occurrences: a line holding the needle twice adds 1.
int LogCapture::Count(std::string_view needle) const {
    int n = 0;
    for (auto& l : lines)
        if (l.text.find(needle) != std::string::npos) ++n;
    return n;
}

std::string FormatFloat(float v) {
    // Spelled out here because to_chars writes "nan" and "inf".
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars adds no terminator, so r.ptr marks the end.
    return std::string(buf, r.ptr);
}

std::string FormatFixed(double v, int digits) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, digits);
    return std::string(buf, r.ptr);
}

std::string BoolText(bool b) { return b ? "True" : "False"; }

}  // namespace engine
