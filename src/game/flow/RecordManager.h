#pragma once
// Least form: the per-frame tick only; the race clock and best times replace it.

class RecordManager {
public:
    static RecordManager& Instance();
    void Tick() {}

private:
    RecordManager() = default;
};
