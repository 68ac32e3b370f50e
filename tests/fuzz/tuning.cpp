// The tuning texts and stored counters the race set-up reads: the season win thresholds, the map
// order, the per-map racer-count table and the opponent-level and season counters. An input is
// four lines: thresholds, map ids, the racer-count JSON, and whitespace-separated integers
// (stored AI level, its raise, drop and session drop, its maximum, games played, season, stage,
// battle-royale racers, the race's rank).
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PrefabRef.h"
#include "engine/services/Prefs.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/GameManager.h"
#include "game/progress/AILevels.h"
#include "game/progress/PlayerData.h"
#include "game/progress/SeasonProgress.h"

namespace {

constexpr int kLevels = 6;

std::vector<std::string_view> Lines(std::string_view text, size_t count) {
    std::vector<std::string_view> out;
    while (out.size() + 1 < count) {
        const size_t nl = text.find('\n');
        if (nl == std::string_view::npos) break;
        out.push_back(text.substr(0, nl));
        text.remove_prefix(nl + 1);
    }
    out.push_back(text);
    out.resize(count);
    return out;
}

// The integers of the last line in order; a missing or unreadable one keeps its fallback.
std::vector<int> Ints(std::string_view text, std::vector<int> values) {
    size_t n = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && n < values.size()) {
        while (p < end && (*p == ' ' || *p == '\t')) ++p;
        const char* start = p;
        while (p < end && *p != ' ' && *p != '\t') ++p;
        int v = 0;
        auto [ptr, ec] = std::from_chars(start, p, v);
        if (start != p && ec == std::errc() && ptr == p) values[n] = v;
        ++n;
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::CleanSlate();
    engine::LogCapture quiet;
    const auto lines = Lines(fuzz::AsText(data, size), 4);
    const std::vector<int> v = Ints(lines[3], {20, 5, 5, 10, 90, 1, 1, 0, 4, 1});
    FirebaseController::levelWinPoints = std::string(lines[0]);
    FirebaseController::MapIDList = std::string(lines[1]);
    FirebaseController::levelInfoJson = std::string(lines[2]);
    engine::Prefs::SetInt("CurrentAILevel", v[0]);
    FirebaseController::AIIncreaseValue = v[1];
    FirebaseController::AIDecreaseValue = v[2];
    FirebaseController::AISessionDecreaseValue = v[3];
    FirebaseController::AIMaxValue = v[4];
    PlayerData::SetGameCount(v[5]);
    SeasonProgress& season = SeasonProgress::Instance();
    season.SetCurrentSeason(v[6]);
    season.SetCurrentStage(v[7]);
    FirebaseController::BattleRoyalePlayerCount = v[8];
    const int rank = v[9];

    auto* gm = engine::Engine::CreateObject("GameManager")->AddComponent<GameManager>();
    for (int i = 1; i <= kLevels; ++i) gm->levels.push_back({"levels/map0" + std::to_string(i) + ".json"});
    gm->InitGame();

    for (int id : gm->mapList)
        if (id < 1 || id > kLevels) fuzz::Fail("map id " + std::to_string(id) + " kept in the map list");
    if (gm->levelPlayerInfo) {
        // Counts from data stay within the racers that exist.
        for (const LevelInfo& info : gm->levelPlayerInfo->levelInfos) {
            const int count = gm->GetPlayerCountOnBattleRoyale(info.mapID);
            if (count < 1 || count > 5) fuzz::Fail("map " + std::to_string(info.mapID) + " races " + std::to_string(count));
        }
    }
    for (int s : {-1, 0, 1, 2, 3, 1000, 2147483647})
        if (gm->GetWinCount(s) < 1) fuzz::Fail("season " + std::to_string(s) + " needs no wins");

    gm->ChooseMap();
    if (gm->currentMapIndex < 0 || gm->currentMapIndex >= kLevels)
        fuzz::Fail("map index " + std::to_string(gm->currentMapIndex) + " chosen");

    season.SettleStages();
    const int stage = season.GetCurrentStage();
    if (stage < 0 || stage >= season.GetSeasonWinCount())
        fuzz::Fail("stage " + std::to_string(stage) + " after settling, of " + std::to_string(season.GetSeasonWinCount()));
    season.AdvanceStage();
    season.ResetStageAfterLoss();

    AILevels& ai = AILevels::Instance();
    ai.UpdateAfterRace(rank);
    const int stored = engine::Prefs::GetInt("CurrentAILevel", -1);
    if (stored < 10 || stored > 100) fuzz::Fail("AI level " + std::to_string(stored) + " stored");
    const int read = ai.CurrentAILevel();
    const int lo = std::min(10, FirebaseController::AIMaxValue), hi = std::max(10, FirebaseController::AIMaxValue);
    if (read < lo || read > hi) fuzz::Fail("AI level " + std::to_string(read) + " read");

    fuzz::CleanSlate();
    return 0;
}
