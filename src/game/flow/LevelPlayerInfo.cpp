#include "game/flow/LevelPlayerInfo.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

std::optional<LevelPlayerInfo> LevelPlayerInfo::FromJson(const std::string& text) {
    engine::Json doc = engine::Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    LevelPlayerInfo info;
    std::vector<std::string> errors;
    engine::JsonFieldReader reader(doc, "levelInfo", errors, nullptr);
    info.Fields(reader);
    for (const auto& e : errors)
        if (e.find("unknown field") == std::string::npos) engine::Log::Warning("racer-count table: " + e);
    return info;
}

