/*
 * Times a race and keeps the best time per map, cached in records and written to engine::Prefs as
 * JSON. StartClock zeroes the clock, Tick adds to it while it runs, and StopClockAndSaveRecord
 * ends it and compares the time with the map's best. GetRecords fills the cache on first use, and
 * Reload drops it.
 */
#include "game/progress/RecordManager.h"

#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/services/Prefs.h"
#include "engine/core/Time.h"
#include "game/flow/GameManager.h"

namespace {
const char* const kRecordsKey = "MyRecords";
}

RecordManager& RecordManager::Instance() {
    static RecordManager instance;
    return instance;
}

void RecordManager::Tick() {
    if (!isRunning) return;
    elapsed += engine::Time::deltaTime;
    ClockTicked.Invoke(elapsed);
}

void RecordManager::StartClock() {
    isRunning = true;
    elapsed = 0;
}

void RecordManager::StopClockAndSaveRecord(int mapIndex, bool finished) {
    // Stopped ahead of the early return, so unfinished and bonus races halt the clock too; elapsed
    // keeps its value for GetElapsedTime.
    isRunning = false;
    GameManager* gm = GameManager::Instance.Get();
    if (!finished || (gm && gm->IsInBonusMode())) return;
    LevelRecordData& record = GetRecords();
    const float best = record.GetBestTime(mapIndex);
    const float t = elapsed;
    // A best of 0 or below counts as no time yet: 42.5 replaces 0 but not 40. An equal time is not
    // saved again.
    if (best <= 0 || best > t) {
        record.SetBestTime(mapIndex, t);
        SaveRecords(record);
    }
    engine::Log::Info("mapID: " + std::to_string(mapIndex) + " finished time: " + engine::FormatFloat(t) +
                      " --- recordTime: " + engine::FormatFloat(best));
    engine::Log::Info("myrecords: " + engine::Excerpt(record.ToJson(), 400));
}

// The reference points into records, so it must not be kept across Reload, which destroys that
// object.
LevelRecordData& RecordManager::GetRecords() {
    if (records) return *records;
    const std::string text = engine::Prefs::GetString(kRecordsKey, "");
    if (!text.empty()) {
        std::string reason;
        records = LevelRecordData::FromJson(text, &reason);
        // A damaged text must not cost the race its result: start empty; the next save replaces it.
        if (!records)
            engine::Log::Warning("MyRecords is not a valid record (" + engine::Excerpt(reason) +
                                 "); best times start empty: " + engine::Excerpt(text));
    }
    if (!records) records = LevelRecordData{};
    return *records;
}

void RecordManager::SaveRecords(const LevelRecordData& record) {
    records = record;
    engine::Prefs::SetString(kRecordsKey, record.ToJson());
}

void RecordManager::Reload() {
    records.reset();
    isRunning = false;
    elapsed = 0;
}
