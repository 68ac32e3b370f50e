#pragma once
// The race clock and the player's best times. The clock runs from the end of the countdown to the
// player's result; a finished race that is not a bonus race keeps its time when it beats the map's best.
#include <optional>

#include "engine/core/Event.h"
#include "game/progress/LevelRecordData.h"

class RecordManager {
public:
    static RecordManager& Instance();

    std::optional<LevelRecordData> records;  // loaded on first use, then kept
    bool isRunning = false;
    float elapsed = 0;
    engine::Event<float> ClockTicked;  // every frame while the clock runs

    // Advances the clock by the frame's scaled time while it runs.
    void Tick();
    void StartClock();
    // Stops the clock; a finished race (not a bonus race) stores its time when it is the map's best.
    void StopClockAndSaveRecord(int mapIndex, bool finished);
    float GetElapsedTime() const { return elapsed; }
    LevelRecordData& GetRecords();
    void SaveRecords(const LevelRecordData& record);
    // Forgets the loaded records and stops the clock, so the next read comes from the store again
    // (a new store, a scene load).
    void Reload();

private:
    RecordManager() = default;
};
