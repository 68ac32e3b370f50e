/*
 * Turns tuning text into the racer-count table by a bounded parse and a field reader that collects
 * its errors.
 */
#include "game/flow/LevelPlayerInfo.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"

std::optional<LevelPlayerInfo> LevelPlayerInfo::FromJson(const std::string& text) {
    std::optional<engine::Json> parsed = engine::ParseJsonBounded(text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const engine::Json& doc = *parsed;
    LevelPlayerInfo info;
    std::vector<std::string> errors;
    engine::JsonFieldReader reader(doc, "levelInfo", errors, nullptr);
    info.Fields(reader);
    // Unknown keys are recognised by the message text alone, so this filter depends on the
    // reader's wording.
    for (const auto& e : errors)
        if (e.find("unknown field") == std::string::npos) engine::Log::Warning("racer-count table: " + engine::Excerpt(e, 200));
    return info;
}

