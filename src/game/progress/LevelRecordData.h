#pragma once
// The player's best time per map, stored as one JSON text: {"mapData":[{"mapID":0,"time":41.52}]}.
#include <optional>
#include <string>
#include <vector>

// One map's best time. mapID is the zero-based map index.
struct MapData {
    int mapID = 0;
    float time = 0;
};

class LevelRecordData {
public:
    std::vector<MapData> mapData;  // at most one entry per map

    // The time of the first entry for the map; 0 when there is none.
    float GetBestTime(int mapIndex) const;
    // Lowers an existing entry's time when the new one is smaller (never raises it), replaces a time of
    // 0 or below; otherwise appends.
    void SetBestTime(int mapIndex, float seconds);

    std::string ToJson() const;
    // nullopt (with the reason in error) when the text is not a record, nesting past the JSON limit
    // included. Entries that are not {mapID, time} with a map index of 0 or more and a finite time
    // above 0 are skipped, with one log line for them all.
    static std::optional<LevelRecordData> FromJson(const std::string& text, std::string* error = nullptr);
};
