#include "game/progress/LevelRecordData.h"

#include <charconv>

#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "game/progress/StoredNumbers.h"

namespace {

// A stored time that is a best time: positive and finite as a float, so it can be beaten and written back.
bool ReadTime(const engine::Json& v, float& out) { return ReadFiniteFloat(v, out) && out > 0; }

}  // namespace

float LevelRecordData::GetBestTime(int mapIndex) const {
    for (const MapData& m : mapData)
        if (m.mapID == mapIndex) return m.time;
    return 0;
}

void LevelRecordData::SetBestTime(int mapIndex, float seconds) {
    for (MapData& m : mapData) {
        if (m.mapID != mapIndex) continue;
        // A time of 0 or below is no record, so any real time replaces it.
        if (seconds < m.time || !(m.time > 0)) m.time = seconds;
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

std::optional<LevelRecordData> LevelRecordData::FromJson(const std::string& text, std::string* error) {
    std::string reason;
    std::optional<engine::Json> doc = engine::ParseJsonBounded(text, &reason);
    if (doc && !doc->is_object()) reason = "not an object";
    if (!doc || !doc->is_object()) {
        if (error) *error = reason;
        return std::nullopt;
    }
    LevelRecordData out;
    auto it = doc->find("mapData");
    if (it == doc->end() || it->is_null()) return out;
    if (!it->is_array()) {
        if (error) *error = "mapData is not a list";
        return std::nullopt;
    }
    size_t skipped = 0;
    const engine::Json* firstSkipped = nullptr;
    for (const engine::Json& e : *it) {
        MapData m;
        const bool valid = e.is_object() && e.contains("mapID") && e.contains("time") &&
                           ReadMapIndex(e["mapID"], m.mapID) && ReadTime(e["time"], m.time);
        if (valid) {
            out.mapData.push_back(m);
            continue;
        }
        if (!firstSkipped) firstSkipped = &e;
        ++skipped;
    }
    if (skipped)
        engine::Log::Warning("MyRecords: " + std::to_string(skipped) +
                             " entries skipped (not {mapID: 0 or more, time: above 0}); the first: " +
                             engine::ExcerptJson(*firstSkipped));
    return out;
}
