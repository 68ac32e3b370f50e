#include "game/flow/GameManager.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "game/flow/AILevels.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/Level.h"
#include "game/flow/PlayerData.h"
#include "game/flow/RecordManager.h"
#include "game/flow/RemoveDuplicateObject.h"
#include "game/flow/SanitizeNickname.h"
#include "game/flow/SeasonProgress.h"
#include "game/flow/ThemeManager.h"
#include "game/racers/CameraFollower.h"
#include "game/racers/Controller.h"
#include "game/ui/MainMenuUi.h"

REGISTER_COMPONENT(GameManager);

namespace {

const char* const kGoldKey = "PlayerGoldCount";
const char* const kNicknameKey = "nickname";
const char* const kLastCompletedMapKey = "LastCompletedMapID";
const char* const kDefaultWinPoints = "1,2,10000";
const char* const kDefaultMapIds = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15";
// The standings panel has this many rows.
constexpr int kMaxRacers = 5;

// The integers of a comma-separated text, in order. An entry that is not an integer is skipped with
// a log line, so one stray comma cannot stop the set-up.
std::vector<int> ParseIntList(const std::string& text, const std::string& what) {
    std::vector<int> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        size_t a = start, b = end;
        while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
        while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
        int value = 0;
        auto [ptr, ec] = std::from_chars(text.data() + a, text.data() + b, value);
        if (a < b && ec == std::errc() && ptr == text.data() + b)
            out.push_back(value);
        else
            engine::Log::Warning(what + ": skipped entry '" + text.substr(start, end - start) + "'");
        start = end + 1;
    }
    return out;
}

}  // namespace

void GameManager::Awake() {
    if (Instance && Instance.Get() != this) {
        isDuplicate = true;
        RemoveDuplicateObject(*this);
        return;
    }
    Instance = this;
    engine::Time::targetFrameRate = 60;
    SetGoldCount(engine::Prefs::GetInt(kGoldKey, 350));
}

void GameManager::Start() {
    SeasonProgress::Instance().SubscribeToGame();
    Controller::LapFinishedEvent.Subscribe(this, [this](Controller* racer) { HandleLapFinished(racer); });
    testMapIndex = 0;
    if (mapID) mapID->SetText("Map 1");
    NumberPlayers();
}

void GameManager::Update() { RecordManager::Instance().Tick(); }

void GameManager::OnDestroy() {
    if (isDuplicate) {
        FinishDuplicateRemoval(*this);
        return;
    }
    Controller::LapFinishedEvent.Unsubscribe(this);
}

void GameManager::HandleLapFinished(Controller*) {
    // The lap rules arrive with the finish sequence.
}

void GameManager::NumberPlayers() {
    for (size_t i = 0; i < players.size(); ++i) {
        Controller* racer = players[i].Get();
        if (!racer) {
            engine::Log::Warning("GameManager: racer " + std::to_string(i) + " is missing");
            continue;
        }
        racer->playerID = static_cast<int>(i);
        racer->SetPlayerRank(static_cast<int>(i) + 1);
    }
}

void GameManager::SetGoldCount(int value) {
    if (value == goldCount) return;
    goldCount = value;
    engine::Prefs::SetInt(kGoldKey, value);
    GoldCountChanged.Invoke(value);
}

void GameManager::AddGoldForSettings() { SetGoldCount(GoldCount() + 500); }

std::string GameManager::GetPlayerName() const {
    return SanitizeNickname(engine::Prefs::GetString(kNicknameKey, "Player1"));
}

void GameManager::SavePlayerName(const std::string& name) {
    engine::Prefs::SetString(kNicknameKey, SanitizeNickname(name));
}

void GameManager::LoadingFinished() {
    InitGame();
    LoadingFinishedEvent.Invoke();
}

void GameManager::InitGame() {
    using engine::Log;
    // 1. Mode and field size.
    if (FirebaseController::ClassicModeOn) {
        gameMode = GameMode::fixedLap;
        activePlayerCount = 5;
    } else {
        gameMode = GameMode::battleRoyale;
        activePlayerCount = FirebaseController::BattleRoyalePlayerCount;
    }
    // 2.
    if (MapRecordDebugBuild) {
        gameMode = GameMode::fixedLap;
        FirebaseController::ShowRecordOnFinishUi = true;
    }
    // 3.
    defaultGameMode = gameMode;
    // 4.
    if (LightSource* light = lightSource.Get())
        light->shadows = FirebaseController::ShadowOnStatus ? LightSource::Soft : LightSource::None;
    else
        Log::Warning("GameManager: no light source; shadows left as they are");
    // 5.
    lapCount = 3;
    Log::Info("lap count: " + std::to_string(lapCount) + " --- " + ToString(gameMode));
    // 6.
    if (CameraFollower* camera = CameraFollower::main.Get())
        camera->ChangeZDistance(FirebaseController::CameraDistance);
    else
        Log::Warning("GameManager: no camera follower on the main camera");
    // 7.
    if (FirebaseController::levelWinPoints.empty()) FirebaseController::levelWinPoints = kDefaultWinPoints;
    if (FirebaseController::MapIDList.empty()) FirebaseController::MapIDList = kDefaultMapIds;
    // 8.
    const std::string& table = FirebaseController::levelInfoJson;
    Log::Info("****************** " + table);
    levelPlayerInfo.reset();
    if (!table.empty()) {
        levelPlayerInfo = LevelPlayerInfo::FromJson(table);
        if (!levelPlayerInfo) Log::Warning("json failed: " + table);
    }
    // 9.
    levelWinPoints = ParseIntList(FirebaseController::levelWinPoints, "level win points");
    mapList.clear();
    for (int id : ParseIntList(FirebaseController::MapIDList, "map id list")) {
        if (id > static_cast<int>(levels.size())) {
            Log::Info("map id limit exceeded: " + std::to_string(id));
        } else if (id < 1) {
            // Ids count from 1; 0 or below would index before the first level.
            Log::Info("map id out of range: " + std::to_string(id));
        } else {
            mapList.push_back(id);
        }
    }
    // 10. Players from before completed maps were stored get one map per season already played.
    if (!PlayerData::IsOldUserMigrationDone()) {
        const int season = SeasonProgress::Instance().GetCurrentSeason();
        for (int i = 0; i < season - 1; ++i)
            if (i < static_cast<int>(mapList.size())) AddCompletedMapIDsToPrefs(mapList[i] - 1);
        PlayerData::SetOldUserMigrationDone(1);
    }
    // 11. Opponent level.
    AILevels& ai = AILevels::Instance();
    ai.SetIncreaseAmount(FirebaseController::AIIncreaseValue);
    ai.SetDecreaseAmount(FirebaseController::AIDecreaseValue);
    if (PlayerData::GetGameCount() >= 1) {
        const long long lowered = static_cast<long long>(ai.CurrentAILevel()) - FirebaseController::AISessionDecreaseValue;
        ai.SetCurrentAILevel(lowered < 0 ? 0 : static_cast<int>(lowered > 100 ? 100 : lowered));
    }
    Log::Info("AILevels.Instance().CurrentAILevel: " + std::to_string(ai.CurrentAILevel()));
    // 12.
    if (ThemeManager* theme = ThemeManager::Instance.Get())
        theme->ChangeBackgroundType(FirebaseController::BackgroundType);
    else
        Log::Warning("GameManager: no ThemeManager; background type not applied");
    // 13.
    if (GameUI::MainMenuUi* menu = GameUI::MainMenuUi::Instance.Get())
        menu->CheckForBonusLevel();
    else
        Log::Warning("GameManager: no MainMenuUi; bonus race not checked");
}

int GameManager::WinCountFor(const std::vector<int>& thresholds, int season) {
    for (size_t i = 0; i < thresholds.size(); ++i)
        if (thresholds[i] >= season) return static_cast<int>(i) + 1;
    return 3;
}

int GameManager::GetWinCount(int season) const { return WinCountFor(levelWinPoints, season); }

std::vector<engine::Handle<Controller>> GameManager::GetActivePlayers() const {
    std::vector<engine::Handle<Controller>> active;
    for (const auto& p : players)
        if (p && p->PlayerIsActive()) active.push_back(p);
    return active;
}

int GameManager::GetActivePlayerOnGame() const { return static_cast<int>(GetActivePlayers().size()); }

int GameManager::GetLivePlayerCount() const {
    int live = 0;
    for (const auto& p : players)
        if (p && p->IsPlayerAlive()) ++live;
    return live;
}

int GameManager::GetPlayerCountOnBattleRoyale(int mapId) const {
    if (levelPlayerInfo) {
        for (const LevelInfo& info : levelPlayerInfo->levelInfos) {
            if (info.mapID != mapId) continue;
            // A count from data is kept to the racers that exist and the rows of the standings.
            const int racers = players.empty() ? kMaxRacers : std::min<int>(kMaxRacers, static_cast<int>(players.size()));
            const int count = engine::Mathf::Clamp(info.playerCount, 1, racers);
            if (count != info.playerCount)
                engine::Log::Warning("racer count " + std::to_string(info.playerCount) + " of map " + std::to_string(mapId) +
                                     " is out of range; using " + std::to_string(count));
            return count;
        }
    }
    return FirebaseController::BattleRoyalePlayerCount;
}

void GameManager::SetUserActionOnFinish(UserAction action) {
    // The choices' own actions (ads, the next search, the menu) arrive with the finish choices.
    userActionOnFinish = action;
}

void GameManager::AddCompletedMapIDsToPrefs(int mapIndex) {
    SetLastCompletedMapID(mapIndex);
    for (int id : PlayerData::GetCompletedMapIDs())
        if (id == mapIndex) return;
    PlayerData::SetCompletedMapIDsText(PlayerData::GetCompletedMapIDsText() + "_" + std::to_string(mapIndex));
}

int GameManager::LastCompletedMapID() { return engine::Prefs::GetInt(kLastCompletedMapKey, 0); }

void GameManager::SetLastCompletedMapID(int mapIndex) { engine::Prefs::SetInt(kLastCompletedMapKey, mapIndex); }

void GameManager::ChangeScene(int sceneIndex) { engine::Engine::LoadScene(sceneIndex); }

void GameManager::GoToPP() {
    // Opening the browser arrives with the platform's URL support; until then the request is logged.
    if (privacyPolicyUrl.empty())
        engine::Log::Info("privacy policy: no address configured");
    else
        engine::Log::Info("privacy policy: " + privacyPolicyUrl);
}
