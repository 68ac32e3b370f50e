/*
 * Loads the table of world-record times and scores a player's time against it. LoadAsset fills the
 * table from JSON unless rows are already there, dropping bad entries one by one so that the rest
 * still count. GetWorldRecord and GetWorldRecordScore both look a map up through Find, which
 * bridges the zero-based index and the one-based mapID.
 */
#include "game/progress/WorldRecordData.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/progress/StoredNumbers.h"

bool WorldRecordData::LoadAsset() {
    // Rows that are already present win over the asset, so a second call after a successful load
    // adds no duplicates. With neither rows nor asset the result is false, without a log line.
    if (asset.empty() || !worldRecordData.empty()) return !worldRecordData.empty();
    auto text = engine::Resources::ReadText(asset);
    if (!text) {
        engine::Log::Warning("world records: " + asset + " not found; no world records");
        return false;
    }
    std::string reason;
    std::optional<engine::Json> doc = engine::ParseJsonBounded(*text, &reason);
    auto list = doc && doc->is_object() ? doc->find("worldRecordData") : engine::Json::iterator{};
    if (!doc || !doc->is_object() || list == doc->end() || !list->is_array()) {
        engine::Log::Warning("world records: " + asset + " is not a table" +
                             (reason.empty() ? std::string() : " (" + engine::Excerpt(reason) + ")") +
                             "; no world records");
        return false;
    }
    for (const engine::Json& e : *list) {
        // A missing key reads as a null value, which fails the number test, so the entry is
        // skipped. A missing ourTime is accepted further down as 0, but one that is not a number
        // drops the entry.
        if (!e.is_object() || !e.value("mapID", engine::Json()).is_number_integer() ||
            !e.value("worldRecord", engine::Json()).is_number()) {
            engine::Log::Warning("world records: skipped entry " + engine::ExcerptJson(e));
            continue;
        }
        MapWorldRecordData r;
        if (!ReadMapIndex(e["mapID"], r.mapID) || !ReadFiniteFloat(e["worldRecord"], r.worldRecord) ||
            !ReadFiniteFloat(e.value("ourTime", engine::Json(0.0)), r.ourTime)) {
            engine::Log::Warning("world records: skipped entry " + engine::ExcerptJson(e));
            continue;
        }
        worldRecordData.push_back(r);
    }
    return !worldRecordData.empty();
}

const MapWorldRecordData* WorldRecordData::Find(int mapIndex) const {
    // Map index 0 matches mapID 1. With duplicate entries the first one wins. The pointer leads
    // into the vector and is good until the table changes.
    for (const MapWorldRecordData& r : worldRecordData)
        if (r.mapID == mapIndex + 1) return &r;
    return nullptr;
}

float WorldRecordData::GetWorldRecord(int mapIndex) const {
    const MapWorldRecordData* r = Find(mapIndex);
    return r ? r->worldRecord : 0.0f;
}

float WorldRecordData::GetWorldRecordScore(int mapIndex, float seconds) const {
    const MapWorldRecordData* r = Find(mapIndex);
    // A record of 0 or below would divide by zero: such an entry counts as missing.
    if (!r || !(r->worldRecord > 0)) {
        engine::Log::Warning("MapID: " + std::to_string(mapIndex) + " world record not found");
        return 0;
    }
    // A time of 0 would divide by zero below, and a negative one has no real power of 1.65.
    if (seconds <= 0) return 0;
    // With a record of 40 s, a time of 80 s gives a ratio of 2 and a score of about 68.1; 20 s
    // gives about -213.8.
    return 100.0f - 100.0f / std::pow(seconds / r->worldRecord, 1.65f);
}
