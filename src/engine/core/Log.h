#pragma once
// The game's debug log. Lines go to stderr when verbose; tests install a capture sink.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    static void SetVerbose(bool on);
    static bool Verbose();
    // Errors always reach stderr unless a capture is active; info and warnings only when verbose.
    using Sink = std::function<void(const LogLine&)>;
    // Returns the sink it replaces, so that a nested capture can hand the lines back when it ends.
    static Sink SetSink(Sink sink);
};

// Captures every line for the lifetime of the object (tests); a nested capture takes the lines while
// it lives and gives the sink back to the outer one when it ends.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<LogLine>& Lines() const { return lines; }
    std::vector<std::string> Texts() const;
    bool Contains(std::string_view needle) const;
    int Count(std::string_view needle) const;
    void Clear() { lines.clear(); }

private:
    std::vector<LogLine> lines;
    Log::Sink previous;
};

// Number formatting independent of the C locale.
std::string FormatFloat(float v);              // shortest text that reads back the same value
std::string FormatFixed(double v, int digits);  // "%.Nf" with a '.' always
std::string BoolText(bool b);                   // "True" / "False"

}  // namespace engine
