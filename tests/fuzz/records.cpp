// The stored best times ("MyRecords"): parsed directly and through the record manager that reads the
// store at the first finish, then written back and read again. What is written must read back the same.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "engine/core/Log.h"
#include "engine/services/Prefs.h"
#include "game/progress/LevelRecordData.h"
#include "game/progress/RecordManager.h"

namespace {

bool AllFinite(const LevelRecordData& r) {
    for (const MapData& m : r.mapData)
        if (!std::isfinite(m.time)) return false;
    return true;
}

bool Same(const LevelRecordData& a, const LevelRecordData& b) {
    if (a.mapData.size() != b.mapData.size()) return false;
    for (size_t i = 0; i < a.mapData.size(); ++i)
        if (a.mapData[i].mapID != b.mapData[i].mapID || a.mapData[i].time != b.mapData[i].time) return false;
    return true;
}

void RoundTrip(const LevelRecordData& r, const char* what) {
    const std::string written = r.ToJson();
    const std::optional<LevelRecordData> back = LevelRecordData::FromJson(written);
    if (!back) fuzz::Fail(std::string(what) + ": written records do not read back: " + written);
    if (AllFinite(r) && !Same(r, *back)) fuzz::Fail(std::string(what) + ": records changed on the way back: " + written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::CleanSlate();
    engine::LogCapture quiet;
    const std::string text(fuzz::AsText(data, size));

    if (std::optional<LevelRecordData> parsed = LevelRecordData::FromJson(text)) {
        RoundTrip(*parsed, "parsed");
        parsed->SetBestTime(parsed->mapData.empty() ? 0 : parsed->mapData.front().mapID, 30.5f);
        RoundTrip(*parsed, "after a new best");
    }

    // The manager's way: the store holds the text; a finished race of map 1 in 12.5 s may replace it.
    engine::Prefs::SetString("MyRecords", text);
    RecordManager& records = RecordManager::Instance();
    records.Reload();
    records.GetRecords();
    records.StartClock();
    records.elapsed = 12.5f;
    const float before = records.GetRecords().GetBestTime(1);
    records.StopClockAndSaveRecord(1, true);
    const float after = records.GetRecords().GetBestTime(1);
    // Whatever was stored, a finish in 12.5 s leaves the map's best somewhere in (0, 12.5].
    if (!std::isnan(before) && !(after > 0 && after <= 12.5f))
        fuzz::Fail("a finish in 12.5 s left the best time at " + engine::FormatFloat(after));
    const LevelRecordData kept = records.GetRecords();
    if (AllFinite(kept)) {
        records.Reload();
        if (!Same(kept, records.GetRecords())) fuzz::Fail("the stored records read back differently after a finish");
    }
    records.Reload();
    fuzz::CleanSlate();
    return 0;
}
