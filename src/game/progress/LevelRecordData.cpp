#include "game/progress/LevelRecordData.h"

#include <charconv>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

float LevelRecordData::GetBestTime(int mapIndex) const {
    for (const MapData& m : mapData)
        if (m.mapID == mapIndex) return m.time;
    return 0;
}

void LevelRecordData::SetBestTime(int mapIndex, float seconds) {
    for (MapData& m : mapData) {
        if (m.mapID != mapIndex) continue;
        if (seconds < m.time) m.time = seconds;
        return;
    }
    mapData.push_back({mapIndex, seconds});
}

std::string LevelRecordData::ToJson() const {
    engine::Json list = engine::Json::array();
    for (const MapData& m : mapData) {
        // Through the float's shortest text, so 41.52 is written as 41.52 and not as its double widening.
        const std::string text = engine::FormatFloat(m.time);
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        list.push_back({{"mapID", m.mapID}, {"time", value}});
    }
    return engine::Json{{"mapData", list}}.dump();
}

std::optional<LevelRecordData> LevelRecordData::FromJson(const std::string& text) {
    engine::Json doc = engine::Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    LevelRecordData out;
    auto it = doc.find("mapData");
    if (it == doc.end() || it->is_null()) return out;
    if (!it->is_array()) return std::nullopt;
    for (const engine::Json& e : *it) {
        if (!e.is_object() || !e.contains("mapID") || !e.contains("time") || !e["mapID"].is_number_integer() ||
            !e["time"].is_number()) {
            engine::Log::Warning("MyRecords: skipped entry " + e.dump());
            continue;
        }
        out.mapData.push_back({e["mapID"].get<int>(), e["time"].get<float>()});
    }
    return out;
}
