#pragma once
// One map's own racer count in the per-map table.

struct LevelInfo {
    int mapID = 0;        // one-based map id (map index + 1)
    int playerCount = 0;  // racers in a battle-royale race on that map

    LevelInfo() = default;
    LevelInfo(int id, int count) : mapID(id), playerCount(count) {}

    template <class V>
    void Fields(V& v) {
        v("mapID", mapID);
        v("playerCount", playerCount);
    }
};
