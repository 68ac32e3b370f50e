// The completed-map token run ("CompletedMapIDs", "_0_1_2") as stored: read, added to, and used to
// choose the next map. Whatever the stored text, adding a map makes exactly that map read back,
// once, after the ones that were there.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/flow/GameManager.h"
#include "game/progress/PlayerData.h"

namespace {
constexpr int kLevels = 6;

std::string List(const std::vector<int>& ids) {
    std::string s;
    for (int id : ids) s += std::to_string(id) + ",";
    return s;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::CleanSlate();
    engine::LogCapture quiet;
    PlayerData::SetCompletedMapIDsText(std::string(fuzz::AsText(data, size)));
    std::vector<int> ids = PlayerData::GetCompletedMapIDs();

    for (int candidate : {0, 3, -1, INT_MAX, INT_MIN}) {
        const bool had = std::find(ids.begin(), ids.end(), candidate) != ids.end();
        GameManager::AddCompletedMapIDsToPrefs(candidate);
        if (!had) ids.push_back(candidate);
        const std::vector<int> now = PlayerData::GetCompletedMapIDs();
        if (now != ids)
            fuzz::Fail("after adding " + std::to_string(candidate) + " the maps read " + List(now) + " instead of " + List(ids));
    }

    auto* gm = engine::Engine::CreateObject("GameManager")->AddComponent<GameManager>();
    for (int i = 1; i <= kLevels; ++i) gm->levels.push_back({"levels/map0" + std::to_string(i) + ".json"});
    gm->mapList = {1, 2, 3, 4, 5, 6};
    gm->ChooseMap();
    if (gm->currentMapIndex < 0 || gm->currentMapIndex >= kLevels)
        fuzz::Fail("map index " + std::to_string(gm->currentMapIndex) + " chosen");
    const int next = gm->GetCurrentMapID();
    if (next < 0 || next >= kLevels) fuzz::Fail("next map " + std::to_string(next));

    fuzz::CleanSlate();
    return 0;
}
