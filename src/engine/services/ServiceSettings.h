#pragma once
// Settings of the outside-service stand-ins (ad networks, the ads switch, analytics), one JSON object
// per section. The shipped values are assets/data/services.json; a services.json beside the prefs file
// overrides them key by key, so a tester can point the ads switch at a server or make a network fail
// without rebuilding. No account id, key or address is built in: every such value ships empty.
#include <filesystem>
#include <string>

#include "engine/core/JsonLimits.h"

namespace engine {

class ServiceSettings {
public:
    // Where the installation's override lives (the folder of the prefs file). Reloads on the next read.
    static void SetOverrideDir(const std::filesystem::path& dir);
    // The section's merged object; an empty object when neither file has it. A damaged file is logged
    // once and ignored.
    static const Json& Section(const std::string& name);
    // Typed reads with a default: a missing key, a value of the wrong kind or a number that is not
    // finite or outside [lo, hi] gives the default (a bad value with one log line).
    static std::string String(const std::string& section, const std::string& key, const std::string& def);
    static double Number(const std::string& section, const std::string& key, double def, double lo, double hi);
    static bool Bool(const std::string& section, const std::string& key, bool def);
    // Tests: replace a section outright (kept until Reset).
    static void Override(const std::string& section, const Json& value);
    static void Reset();
};

}  // namespace engine
