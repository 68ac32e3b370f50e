#pragma once
// The per-map racer-count table, read from the tuning text.
#include <optional>
#include <string>
#include <vector>

#include "game/flow/LevelInfo.h"

struct LevelPlayerInfo {
    std::vector<LevelInfo> levelInfos;

    template <class V>
    void Fields(V& v) { v("levelInfos", levelInfos); }

    // None when the text is not JSON or its root is not an object. Unknown keys are ignored and a
    // field of the wrong kind keeps its default (with a warning naming it).
    static std::optional<LevelPlayerInfo> FromJson(const std::string& text);
};
