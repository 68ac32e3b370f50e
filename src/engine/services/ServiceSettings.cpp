/*
 * Merges the shipped settings with an optional file from the override folder and answers typed
 * reads from the result. Loading is lazy: setting the folder or resetting just clears a flag, and
 * the next read that needs the merged data loads it. Section looks at in-code overrides first and
 * the merged data second. The typed reads go through it and fall back to the caller's default.
 * Nothing here locks.
 */
#include "engine/services/ServiceSettings.h"

#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {

// Settings files are a few hundred bytes; anything far larger is not ours.
constexpr std::uintmax_t kMaxFileBytes = 256 * 1024;

// merged is valid only while loaded is true; overrides live apart from it and survive a reload.
struct State {
    std::filesystem::path overrideDir;
    bool loaded = false;
    Json merged = Json::object();
    std::map<std::string, Json> overrides;
};

State& S() {
    static State s;
    return s;
}

// Accepts only a JSON object at the top; anything else is logged and treated as if the file were
// absent.
std::optional<Json> ParseObject(const std::string& text, const std::string& what) {
    std::string error;
    auto j = ParseJsonBounded(text, &error, 8);
    if (!j || !j->is_object()) {
        Log::Warning("services settings: " + what + " ignored (" + (j ? std::string("not an object") : Excerpt(error)) + ")");
        return std::nullopt;
    }
    return j;
}

void Load() {
    State& s = S();
    // Set before reading, so a bad file is tried and logged once per load and not on every read.
    s.loaded = true;
    s.merged = Json::object();
    if (auto text = Resources::ReadText("data/services.json"))
        if (auto j = ParseObject(*text, "data/services.json")) s.merged = std::move(*j);
    if (s.overrideDir.empty()) return;
    const auto file = s.overrideDir / "services.json";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxFileBytes) {
        Log::Warning("services settings: " + file.filename().string() + " ignored (unreadable or too large)");
        return;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    auto j = ParseObject(ss.str(), file.string());
    if (!j) return;
    // Merges one level deep. Shipped {"a": {"x": 1, "y": 2}} with {"a": {"y": 5}} gives x 1 and y
    // 5, while a nested object under y would be replaced whole.
    for (auto it = j->begin(); it != j->end(); ++it) {
        if (!it.value().is_object()) continue;
        // Creates a null entry for a section that was not shipped; the next line turns it into an
        // object so keys can be added.
        Json& section = s.merged[it.key()];
        if (!section.is_object()) section = Json::object();
        for (auto kv = it.value().begin(); kv != it.value().end(); ++kv) section[kv.key()] = kv.value();
    }
}

// The pointer leads into the stored settings, so it must be used before the next reload, Override
// or Reset.
const Json* Find(const std::string& section, const std::string& key) {
    const Json& sec = ServiceSettings::Section(section);
    auto it = sec.find(key);
    return it == sec.end() ? nullptr : &*it;
}

void Bad(const std::string& section, const std::string& key) {
    Log::Warning("services settings: " + section + "." + key + " has a bad value; using the default");
}

}  // namespace

void ServiceSettings::SetOverrideDir(const std::filesystem::path& dir) {
    S().overrideDir = dir;
    S().loaded = false;
}

// An override hides the merged section completely, including keys it does not have. The reference
// stays good only until the settings change.
const Json& ServiceSettings::Section(const std::string& name) {
    State& s = S();
    if (auto it = s.overrides.find(name); it != s.overrides.end()) return it->second;
    if (!s.loaded) Load();
    // Static because the function returns a reference, which must outlive the call.
    static const Json empty = Json::object();
    auto it = s.merged.find(name);
    return it != s.merged.end() && it->is_object() ? *it : empty;
}

std::string ServiceSettings::String(const std::string& section, const std::string& key, const std::string& def) {
    const Json* v = Find(section, key);
    if (!v) return def;
    if (!v->is_string()) {
        Bad(section, key);
        return def;
    }
    return v->get<std::string>();
}

double ServiceSettings::Number(const std::string& section, const std::string& key, double def, double lo, double hi) {
    const Json* v = Find(section, key);
    if (!v) return def;
    if (!v->is_number()) {
        Bad(section, key);
        return def;
    }
    const double d = v->get<double>();
    // The bounds are inclusive, and a value outside them gives the default, not the nearest bound:
    // with lo 0 and hi 60, 61 gives def.
    if (!std::isfinite(d) || d < lo || d > hi) {
        Bad(section, key);
        return def;
    }
    return d;
}

bool ServiceSettings::Bool(const std::string& section, const std::string& key, bool def) {
    const Json* v = Find(section, key);
    if (!v) return def;
    if (!v->is_boolean()) {
        Bad(section, key);
        return def;
    }
    return v->get<bool>();
}

void ServiceSettings::Override(const std::string& section, const Json& value) { S().overrides[section] = value; }

// The override folder is kept, so the next load reads the same two places.
void ServiceSettings::Reset() {
    S().overrides.clear();
    S().loaded = false;
}

}  // namespace engine
