#pragma once
// The shipped table of world-record times, one per map, and the score of a player's time against it.
#include <string>
#include <vector>

// mapID is ONE-based (map index + 1).
struct MapWorldRecordData {
    int mapID = 0;
    float worldRecord = 0;
    float ourTime = 0;  // a second reference time; part of the table, read by nothing

    template <class V>
    void Fields(V& v) {
        v("mapID", mapID);
        v("worldRecord", worldRecord);
        v("ourTime", ourTime);
    }
};

class WorldRecordData {
public:
    // The data asset the table comes from (relative to assets/); a table written inline in the scene
    // is used as it stands.
    std::string asset;
    std::vector<MapWorldRecordData> worldRecordData;

    template <class V>
    void Fields(V& v) {
        v("asset", asset);
        v("worldRecordData", worldRecordData);
    }

    // Reads the table from asset when the scene gave no inline table. False (with a log line) when
    // the asset is missing or not a table.
    bool LoadAsset();
    // The world-record time of a zero-based map index; 0 when the map has none.
    float GetWorldRecord(int mapIndex) const;
    // 100 - 100 / (t / w)^1.65: 0 at the record, towards 100 for slower times, negative below it.
    float GetWorldRecordScore(int mapIndex, float seconds) const;

private:
    const MapWorldRecordData* Find(int mapIndex) const;
};
