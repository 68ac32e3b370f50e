/*
 * Drives the game from loading to the choice made after a race. LoadingFinished runs InitGame,
 * which fills the map list and the default mode that StartSearching needs. StartSearching, or
 * StartGameToWorldRecord, settles mode, laps, field size and map; StartGame then spawns the level
 * and runs the countdown. Lap events lead to FinishSequence and GameFinishedEvent, and
 * SetUserActionOnFinish starts the next round. Map ids in the configuration count from 1, while
 * currentMapIndex and the stored maps count from 0.
 */
#include "game/ads/AnalyticsManager.h"
#include "game/ads/ZarnRatingController.h"
#include "game/flow/GameManager.h"

#include <cstdlib>

#include "engine/services/Application.h"

#include <charconv>

#include "engine/core/Engine.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/services/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/ads/AdsMediationController.h"
#include "game/progress/AILevels.h"
#include "game/flow/BasicCoroutineHandler.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/Level.h"
#include "game/progress/PlayerData.h"
#include "game/standings/RankingManager.h"
#include "game/progress/RecordManager.h"
#include "game/progress/SaturatingAdd.h"
#include "game/progress/SanitizeNickname.h"
#include "game/progress/SeasonProgress.h"
#include "game/flow/ThemeManager.h"
#include "game/props/CoinManager.h"
#include "game/racers/AIPlayerNew.h"
#include "game/racers/CameraFollower.h"
#include "game/racers/Controller.h"
#include "game/racers/SettingsManager.h"
#include "game/flow/TimerTevo.h"
#include "game/ui/MainMenuUi.h"

REGISTER_COMPONENT(GameManager);

namespace {

// Stored values are found by these texts. With a key changed, existing players fall back to the
// defaults, such as 350 gold or the name Player1.
const char* const kGoldKey = "PlayerGoldCount";
const char* const kNicknameKey = "nickname";
const char* const kLastCompletedMapKey = "LastCompletedMapID";
const char* const kLastBonusLevelKey = "LastBonusLevelID";
const char* const kLastPlayedBonusLevelKey = "LastPlayedBonusLevelID";
const char* const kDefaultWinPoints = "1,2,10000";
const char* const kDefaultMapIds = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15";
// The standings panel has this many rows.
constexpr int kMaxRacers = 5;

// The integers of a comma-separated text, in order. An entry that is not an integer is skipped with
// a log line, so one stray comma cannot stop the set-up.
std::vector<int> ParseIntList(const std::string& text, const std::string& what) {
    std::vector<int> out;
    size_t start = 0;
    // The comparison includes the end of the text, so "1,2," has an empty last entry, which is
    // skipped with a warning. For the last entry end is the text size, so start becomes size + 1
    // and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        size_t a = start, b = end;
        while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
        while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
        int value = 0;
        auto [ptr, ec] = std::from_chars(text.data() + a, text.data() + b, value);
        // The number must fill the whole trimmed entry: " 12 " is read as 12, but "12a" is skipped
        // rather than read as 12. A number too large for int reports an error and is skipped too.
        if (a < b && ec == std::errc() && ptr == text.data() + b)
            out.push_back(value);
        else
            engine::Log::Warning(what + ": skipped entry '" + engine::Excerpt(text.substr(start, end - start), 40) + "'");
        start = end + 1;
    }
    return out;
}

}  // namespace

void GameManager::Awake() {
    if (Instance && Instance.Get() != this) {
        // The object's OnDestroy still runs later; the flag tells it that this copy has nothing to
        // undo.
        isDuplicate = true;
        engine::Engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::Time::targetFrameRate = 60;
    const int storedGold = engine::Prefs::GetInt(kGoldKey, 350);
    if (storedGold < 0) {
        // Spending checks the balance first, so only a damaged store holds negative gold.
        engine::Log::Warning("stored gold " + std::to_string(storedGold) + " is negative; set to 0");
        // SetGoldCount returns before writing when the value equals goldCount, so the repaired 0
        // is stored here directly.
        engine::Prefs::SetInt(kGoldKey, 0);
    }
    SetGoldCount(std::max(storedGold, 0));
    // A new manager (a fresh scene) starts with the clock stopped and best times read again.
    RecordManager::Instance().Reload();
    worldRecord.LoadAsset();
}

void GameManager::Start() {
    SeasonProgress::Instance().SubscribeToGame();
    // The subscription is keyed by this, and OnDestroy removes it by the same key.
    Controller::LapFinishedEvent.Subscribe(this, [this](Controller* racer) { HandleLapFinished(racer); });
    testMapIndex = 0;
    if (mapID) mapID->SetText("Map 1");
    NumberPlayers();
    // A race of one takes the first racer: a computer racer there would race alone and never finish.
    if (!players.empty() && players[0] && players[0]->GetComponent<AIPlayerNew>())
        engine::Log::Warning("GameManager: the first racer is a computer racer; races of one racer need the player first");
}

void GameManager::Update() { RecordManager::Instance().Tick(); }

void GameManager::OnDestroy() {
    if (isDuplicate) return;
    // The subscribed lambda holds a raw this. Left in the static event, it would be called on a
    // destroyed manager at the next lap.
    Controller::LapFinishedEvent.Unsubscribe(this);
}

// Ids count from 0 and ranks from 1: players[2] gets id 2 and rank 3. A missing racer keeps its
// slot, so the ids behind it do not shift. StartSearching calls this again, because a race changes
// the ranks.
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

// A change from 350 to 850 logs "gold 850 (+500)". The step is computed in long long because the
// difference of two ints can overflow an int. An unchanged value causes no log line, no write and
// no event.
void GameManager::SetGoldCount(int value) {
    if (value == goldCount) return;
    // The gold ledger: every change with its step, so a run's log adds up to the stored gold.
    engine::Log::Info("gold " + std::to_string(value) + " (" + (value > goldCount ? "+" : "") +
                      std::to_string(static_cast<long long>(value) - goldCount) + ")");
    goldCount = value;
    engine::Prefs::SetInt(kGoldKey, value);
    // Raised last, so a subscriber that reads the gold, here or from the store, already finds the
    // new value.
    GoldCountChanged.Invoke(value);
}

void GameManager::AddGoldForSettings() { SetGoldCount(SaturatingAdd(GoldCount(), 500)); }

std::string GameManager::GetPlayerName() const {
    // Cleaned on reading as well as on saving, so a name that reached the store some other way is
    // also sanitized.
    return SanitizeNickname(engine::Prefs::GetString(kNicknameKey, "Player1"));
}

void GameManager::SavePlayerName(const std::string& name) {
    engine::Prefs::SetString(kNicknameKey, SanitizeNickname(name));
}

void GameManager::LoadingFinished() {
    // Must come before the event, so that its subscribers find the mode, the map list and the
    // opponent level in place.
    InitGame();
    LoadingFinishedEvent.Invoke();
}

void GameManager::InitGame() {
    using engine::Log;
    // Mode and field size.
    if (FirebaseController::ClassicModeOn) {
        gameMode = GameMode::fixedLap;
        activePlayerCount = 5;
    } else {
        gameMode = GameMode::battleRoyale;
        activePlayerCount = FirebaseController::BattleRoyalePlayerCount;
    }
    // The tester build records a time at every finish, so it races fixed laps and shows the times.
    if (MapRecordDebugBuild) {
        gameMode = GameMode::fixedLap;
        FirebaseController::ShowRecordOnFinishUi = true;
    }
    // Every normal search restores the mode from here; bonus and record races override it.
    defaultGameMode = gameMode;
    // Shadows follow the remote switch.
    if (LightSource* light = lightSource.Get())
        light->shadows = FirebaseController::ShadowOnStatus ? LightSource::Soft : LightSource::None;
    else
        Log::Warning("GameManager: no light source; shadows left as they are");
    lapCount = 3;
    Log::Info("lap count: " + std::to_string(lapCount) + " --- " + ToString(gameMode));
    // The camera distance is remote tuning as well.
    if (CameraFollower* camera = CameraFollower::main.Get())
        camera->ChangeZDistance(FirebaseController::CameraDistance);
    else
        Log::Warning("GameManager: no camera follower on the main camera");
    // Remote lists that never arrived fall back to the built-in ones, so the parsing below has data.
    if (FirebaseController::levelWinPoints.empty()) FirebaseController::levelWinPoints = kDefaultWinPoints;
    if (FirebaseController::MapIDList.empty()) FirebaseController::MapIDList = kDefaultMapIds;
    // Per-map racer counts; without a table every battle royale uses the remote default count.
    const std::string& table = FirebaseController::levelInfoJson;
    Log::Info("****************** " + engine::Excerpt(table, 200));
    // Dropped first, so that neither an empty text nor one that fails to parse leaves the table of
    // an earlier InitGame in use.
    levelPlayerInfo.reset();
    if (!table.empty()) {
        levelPlayerInfo = LevelPlayerInfo::FromJson(table);
        if (!levelPlayerInfo) Log::Warning("json failed: " + engine::Excerpt(table, 200));
    }
    // Map ids past the levels this build holds are dropped rather than chosen later.
    levelWinPoints = ParseIntList(FirebaseController::levelWinPoints, "level win points");
    // Cleared because InitGame may run again; the ids would otherwise be listed twice.
    mapList.clear();
    for (int id : ParseIntList(FirebaseController::MapIDList, "map id list")) {
        // With 12 levels in the scene, the ids 13, 14 and 15 of the default list are dropped here.
        if (id > static_cast<int>(levels.size())) {
            Log::Info("map id limit exceeded: " + std::to_string(id));
        } else if (id < 1) {
            // Ids count from 1; 0 or below would index before the first level.
            Log::Info("map id out of range: " + std::to_string(id));
        } else {
            // Kept as an id counted from 1; each reader subtracts 1 to get the level index.
            mapList.push_back(id);
        }
    }
    // Players from before completed maps were stored get one map per season already played.
    if (!PlayerData::IsOldUserMigrationDone()) {
        // Walks the map list, not the seasons: a huge stored season costs no more than the list.
        const long long playedSeasons = static_cast<long long>(SeasonProgress::Instance().GetCurrentSeason()) - 1;
        // In season 4 three seasons are played, so the first three entries of the map list are
        // stored as completed.
        for (size_t i = 0; i < mapList.size() && static_cast<long long>(i) < playedSeasons; ++i)
            AddCompletedMapIDsToPrefs(mapList[i] - 1);
        // Set after the loop, so a migration cut short runs again; maps already in the list are
        // not added twice.
        PlayerData::SetOldUserMigrationDone(1);
    }
    // Opponent level: a returning player starts the session against slightly weaker racers.
    AILevels& ai = AILevels::Instance();
    ai.SetIncreaseAmount(FirebaseController::AIIncreaseValue);
    ai.SetDecreaseAmount(FirebaseController::AIDecreaseValue);
    if (PlayerData::GetGameCount() >= 1) {
        // Level 90 with a decrease of 10 starts the session at 80, and level 5 starts at 0. The
        // subtraction is done in long long so that an extreme configured value cannot overflow
        // before the result is limited to 0 to 100.
        const long long lowered = static_cast<long long>(ai.CurrentAILevel()) - FirebaseController::AISessionDecreaseValue;
        ai.SetCurrentAILevel(lowered < 0 ? 0 : static_cast<int>(lowered > 100 ? 100 : lowered));
    }
    Log::Info("AILevels.Instance().CurrentAILevel: " + std::to_string(ai.CurrentAILevel()));
    // The menu background is chosen remotely.
    if (ThemeManager* theme = ThemeManager::Instance.Get())
        theme->ChangeBackgroundType(FirebaseController::BackgroundType);
    else
        Log::Warning("GameManager: no ThemeManager; background type not applied");
    // The menu shown after loading must already tell whether a bonus race is due.
    if (GameUI::MainMenuUi* menu = GameUI::MainMenuUi::Instance.Get())
        menu->CheckForBonusLevel();
    else
        Log::Warning("GameManager: no MainMenuUi; bonus race not checked");
}

// Returns the position, counted from 1, of the first threshold that reaches the season. With
// 1,2,10000, season 1 gives 1, season 2 gives 2 and season 3 gives 3. The first match wins, so the
// thresholds must be in ascending order.
int GameManager::WinCountFor(const std::vector<int>& thresholds, int season) {
    for (size_t i = 0; i < thresholds.size(); ++i)
        if (thresholds[i] >= season) return static_cast<int>(i) + 1;
    // Reached when the season is past every threshold, and for an empty list.
    return 3;
}

int GameManager::GetWinCount(int season) const { return WinCountFor(levelWinPoints, season); }

// Active is not the same as alive: this asks PlayerIsActive, while GetLivePlayerCount asks
// IsPlayerAlive, and the elimination rules rest on the second.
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
            // mapId counts from 1 here, so StartSearching passes currentMapIndex + 1. The first
            // entry with the id decides; later ones with the same id are not read.
            if (info.mapID != mapId) continue;
            // A count from data is kept to the racers that exist and the rows of the standings.
            const int racers = players.empty() ? kMaxRacers : std::min<int>(kMaxRacers, static_cast<int>(players.size()));
            // With five racers in the scene, a table count of 9 becomes 5 and a count of 0 becomes
            // 1.
            const int count = engine::Mathf::Clamp(info.playerCount, 1, racers);
            if (count != info.playerCount)
                engine::Log::Warning("racer count " + std::to_string(info.playerCount) + " of map " + std::to_string(mapId) +
                                     " is out of range; using " + std::to_string(count));
            return count;
        }
    }
    // Not limited here; StartSearching passes the result through ClampRacerCount.
    return FirebaseController::BattleRoyalePlayerCount;
}

void GameManager::AddCompletedMapIDsToPrefs(int mapIndex) {
    // Written before the duplicate check, so replaying a completed map still makes it the last
    // completed one.
    SetLastCompletedMapID(mapIndex);
    for (int id : PlayerData::GetCompletedMapIDs())
        if (id == mapIndex) return;
    // Zero-based indices joined by underscores: "0_1" becomes "0_1_2" when index 2 is added.
    PlayerData::SetCompletedMapIDsText(PlayerData::GetCompletedMapIDsText() + "_" + std::to_string(mapIndex));
}

int GameManager::LastCompletedMapID() { return engine::Prefs::GetInt(kLastCompletedMapKey, 0); }

void GameManager::SetLastCompletedMapID(int mapIndex) { engine::Prefs::SetInt(kLastCompletedMapKey, mapIndex); }

void GameManager::ChangeScene(int sceneIndex) { engine::Engine::LoadScene(sceneIndex); }

void GameManager::GoToPP() {
    // The address is configuration: empty unless the build or the environment sets one.
    if (privacyPolicyUrl.empty())
        if (const char* env = std::getenv("LEAPWAY_PRIVACY_URL")) privacyPolicyUrl = env;
    if (privacyPolicyUrl.empty()) {
        engine::Log::Info("privacy policy: no address configured");
        return;
    }
    engine::Application::OpenURL(privacyPolicyUrl);
}

// ================================================================ race start

int GameManager::GetLastBonusLevelID() { return engine::Prefs::GetInt(kLastBonusLevelKey, 0); }
void GameManager::SetLastBonusLevelID(int mapIndex) { engine::Prefs::SetInt(kLastBonusLevelKey, mapIndex); }
// Holds a season number less 1, not a map: a bonus race in season 3 stores 2. ShouldGoBonusMode
// compares it to decide whether the season's bonus race was already started.
int GameManager::GetLastPlayedBonusLevelID() { return engine::Prefs::GetInt(kLastPlayedBonusLevelKey, 0); }
void GameManager::SetLastPlayedBonusLevelID(int value) { engine::Prefs::SetInt(kLastPlayedBonusLevelKey, value); }

int GameManager::ClampRacerCount(int count) const {
    // Without racers the range 1 to 0 would be empty, so the count is passed through as it is.
    if (players.empty()) return count;
    const int clamped = engine::Mathf::Clamp(count, 1, static_cast<int>(players.size()));
    if (clamped != count)
        engine::Log::Warning("racer count " + std::to_string(count) + " is more than the scene's racers; using " +
                             std::to_string(clamped));
    return clamped;
}

int GameManager::MarketingLevelCount() const {
    const SettingsManager* tester = SettingsManager::instance.Get();
    return tester ? tester->marketingLevelCount : 0;
}

void GameManager::ShowPanel(PanelType panel) {
    // The screen callbacks are optional; without one the race flow goes on and no panel changes.
    if (screens.showPanel) screens.showPanel(panel);
}

void GameManager::StartSearching() {
    // A record run sets this flag, and the next search must not inherit it.
    isRecordMode = false;
    NumberPlayers();
    const int season = SeasonProgress::Instance().GetCurrentSeason();
    engine::Log::Info("current season: " + std::to_string(season));
    if (ShouldGoBonusMode()) {
        engine::Log::Info("go to bonus mode");
        isBonusMode = true;
        // ChooseMap branches on isBonusMode, so the flag has to be set before this call; here it
        // replays the last ordinary map.
        ChooseMap();
        activePlayerCount = 1;
        ShowPanel(PanelType::Empty);
        // The loading screen may call back after this manager is gone. The handle then reads empty
        // and nothing starts, where a captured this would dangle.
        engine::Handle<GameManager> self(this);
        auto start = [self] {
            if (GameManager* gm = self.Get()) gm->StartBonusRace();
        };
        if (screens.startBonusLoading) {
            screens.startBonusLoading(start);
        } else {
            engine::Log::Warning("no bonus loading screen: the bonus race starts at once");
            start();
        }
        return;
    }
    // The search screen ends by starting the race; with nobody to show it, nothing is started.
    if (!StartSearchingEvent.HasSubscribers()) return;
    engine::Log::Info("go to normal mode");
    isBonusMode = false;
    // Bonus and record races leave gameMode at fixedLap, so the mode chosen in InitGame is put
    // back before the field size is worked out from it.
    gameMode = defaultGameMode;
    ChooseMap();
    const SettingsManager* tester = SettingsManager::instance.Get();
    // A tester's single-player switch wins over everything else. The per-map table is asked only
    // in battle royale, and only after ChooseMap has set currentMapIndex.
    activePlayerCount = tester && tester->isOnePlayer    ? 1
                        : gameMode == GameMode::fixedLap ? 4
                                                         : GetPlayerCountOnBattleRoyale(currentMapIndex + 1);
    activePlayerCount = ClampRacerCount(activePlayerCount);
    // Undoes the lap count of a bonus race. Battle royale does not read it: there the last lap
    // follows from activePlayerCount.
    lapCount = 3;
    StartSearchingEvent.Invoke();
}

bool GameManager::ShouldGoBonusMode() const {
    const int f = FirebaseController::BonusModeFrequency;
    if (f < 1) return false;  // no frequency, no bonus races
    SeasonProgress& progress = SeasonProgress::Instance();
    const int s = progress.GetCurrentSeason();
    // The second modulo keeps the result in 0 to f - 1 even for a season below 1. With f = 2,
    // seasons 1, 3 and 5 give 0.
    const int cycle = ((s - 1) % f + f) % f;
    // Starting the race in season 3 stores 2, so 2 < 2 stops a second one; in season 5, 2 < 4
    // allows the next. With nothing stored the value is 0, and 0 < 0 means season 1 has no bonus
    // race. restartBonus skips this comparison but not the cycle and stage checks.
    return cycle == 0 && progress.GetCurrentStage() == 0 && (restartBonus || GetLastPlayedBonusLevelID() < s - 1);
}

namespace {
// Position in the map list of the first map not yet completed, or -1 when every one is.
int FirstUncompleted(const std::vector<int>& mapList) {
    // The map list counts from 1 and the completed maps from 0, hence the - 1 below. With the list
    // 1,2,3 and 0 and 1 completed, the result is position 2. An empty list also gives -1.
    const std::vector<int> completed = PlayerData::GetCompletedMapIDs();
    for (size_t i = 0; i < mapList.size(); ++i)
        if (std::find(completed.begin(), completed.end(), mapList[i] - 1) == completed.end()) return static_cast<int>(i);
    return -1;
}
}  // namespace

void GameManager::ChooseMap() {
    const int levelCount = static_cast<int>(levels.size());
    // The sources are tried in a fixed order: the tester's own map, a showcase map, the bonus
    // replay, a random level, then the map list. The first that applies decides.
    if (const SettingsManager* tester = SettingsManager::instance.Get()) {
        if (tester->useCustomMap) {
            currentMapIndex = testMapIndex;
            return;
        }
        if (tester->useMarketingMaps) {
            // The showcase levels sit at the end of the level list; without any, the index would
            // point past it.
            const int index = levelCount + tester->marketingMapID - tester->marketingLevelCount;
            // With 18 levels of which the last 3 are showcase levels, marketingMapID 1 gives 18 +
            // 1 - 3 = 16. An id outside 0 to 2 would pick an ordinary level or run past the end.
            if (tester->marketingLevelCount > 0 && index >= 0 && index < levelCount) {
                testMapIndex = currentMapIndex = index;
                return;
            }
            engine::Log::Warning("tester: no showcase level to play; the map is chosen as usual");
        }
    }
    if (isBonusMode) {
        const int stored = GetLastBonusLevelID();
        engine::Log::Info("LastBonusLevelID: " + std::to_string(stored));
        currentMapIndex = stored;
        // Without levels there is no range to clamp to; the stored index is kept, and StartGame
        // refuses to start anyway.
        if (levelCount > 0 && (stored < 0 || stored >= levelCount)) {
            currentMapIndex = engine::Mathf::Clamp(stored, 0, levelCount - 1);
            engine::Log::Warning("stored bonus map " + std::to_string(stored) + " does not exist; using " +
                                 std::to_string(currentMapIndex));
        }
        return;
    }
    if (FirebaseController::RandomMap) {
        // The random choice draws from all levels and ignores the map list. A player with no games
        // yet gets index 0.
        currentMapIndex = PlayerData::GetGameCount() != 0 && levelCount > 0 ? engine::Random::Int(0, levelCount - 1) : 0;
        SetLastBonusLevelID(currentMapIndex);
        return;
    }
    if (mapList.empty()) {
        engine::Log::Warning("the map list is empty; playing map index 0");
        currentMapIndex = 0;
        SetLastBonusLevelID(currentMapIndex);
        return;
    }
    int i = FirstUncompleted(mapList);
    if (i < 0) {
        // Every map is done: replay any but the first; a list of one has only the first.
        const int size = static_cast<int>(mapList.size());
        i = size > 1 ? engine::Random::Int(1, size - 1) : 0;
    }
    currentMapIndex = mapList[i] - 1;
    // Remembered so that the next bonus race takes place on the map just played.
    SetLastBonusLevelID(currentMapIndex);
}

// Looks at the completed maps only and does not report currentMapIndex. It returns 0 when all are
// completed, which a caller cannot tell apart from the first map.
int GameManager::GetCurrentMapID() const {
    const int i = FirstUncompleted(mapList);
    return i < 0 ? 0 : mapList[i] - 1;
}

void GameManager::StartGame() {
    // A second start during the countdown would replace the level and run two countdowns side by
    // side, each raising GameStartedEvent.
    if (countdownRunning) {
        engine::Log::Warning("StartGame during a countdown: ignored");
        return;
    }
    if (levels.empty()) {
        engine::Log::Error("GameManager: no level templates in the scene; the race cannot start");
        return;
    }
    ThemeManager* theme = ThemeManager::Instance.Get();
    if (theme) {
        const SettingsManager* tester = SettingsManager::instance.Get();
        if (!tester || !tester->useCustomTheme) theme->ChangeThemeForRace();
        theme->ChangeBackgroundType(FirebaseController::BackgroundType);
    }
    // The results of the last race have to go before the new one; AddFinishedPlayer would
    // otherwise take a returning racer for one already listed.
    finishedPlayers.clear();
    if (RankingManager* ranking = RankingManager::Instance.Get()) ranking->ResetRanking();
    SpawnLevel();
    // SpawnLevel leaves currentLevel empty when the template is unusable, and then no countdown
    // may start.
    if (!currentLevel) return;
    StartRoutine(CountdownSequence());
}

// The first activePlayerCount slots race: a count of 4 with five racers turns slot 4 off. A race
// of one therefore belongs to slot 0, and a missing racer still uses up its slot.
void GameManager::ActivatePlayers() {
    for (size_t i = 0; i < players.size(); ++i) {
        Controller* racer = players[i].Get();
        if (!racer) continue;
        if (static_cast<int>(i) < activePlayerCount)
            racer->SetActivePlayer();
        else
            racer->DeActivePlayer();
    }
}

void GameManager::SpawnLevel() {
    ActivatePlayers();
    if (Level* old = currentLevel.Get()) engine::Engine::Destroy(old->gameObject());
    // Emptied before the new level is built, so each early return below leaves the empty handle
    // that StartGame tests for.
    currentLevel = nullptr;
    const int count = static_cast<int>(levels.size());
    // Wraps any index into the list: with 15 levels, 17 becomes 2 and -1 becomes 14. StartGame has
    // already ruled out an empty list, which would divide by zero.
    const int index = ((currentMapIndex % count) + count) % count;
    engine::Log::Info("spawn level " + levels[index].path);
    engine::Object* copy = engine::Instantiate(levels[index]);
    Level* level = copy ? copy->GetComponentInChildren<Level>(true) : nullptr;
    if (!level) {
        engine::Log::Error("GameManager: level template '" + levels[index].path + "' has no Level; the race cannot start");
        // The copy is already in the scene, so a template without a Level has to be removed again.
        if (copy) engine::Engine::Destroy(copy);
        return;
    }
    currentLevel = level;
    // Subscribers run before the racers are placed at the new start, so they still see the old
    // positions.
    LevelCreatedEvent.Invoke(level);
    const engine::Vector3 start = level->GetStartPosition();
    const int ai = AILevels::Instance().CurrentAILevel();
    for (auto& handle : players) {
        Controller* racer = handle.Get();
        if (!racer) continue;
        racer->PlaceAt(start);
        racer->SetStartDirection(level->startDirection);
        // Each computer racer draws its own hardness around the current level: level 50 gives the
        // bounds 40 and 54, and level 0 gives 0 and 4.
        if (racer->isAIPlayer) racer->SetAIHardness(static_cast<float>(engine::Random::Int(ai - ai / 5, ai + 4)));
    }
    if (RankingManager* ranking = RankingManager::Instance.Get()) ranking->SetRanking();
    if (CameraFollower* camera = CameraFollower::main.Get()) camera->SetCamera();
    // A bonus race gets bonus gold whatever the InGameGold switch says.
    level->SetGoldType(isBonusMode ? GoldType::Bonus : FirebaseController::InGameGold ? GoldType::Normal : GoldType::None);
}

void GameManager::ShowCount(const std::string& sprite) {
    engine::ui::Image* image = countDownImage.Get();
    // Only the picture is skipped; the countdown keeps its full length without an image.
    if (!image) return;
    image->sprite = sprite;
    image->gameObject()->SetActive(true);
}

engine::Routine GameManager::CountdownSequence() {
    // Blocks StartGame until the countdown is over, 3.5 seconds of steps after the end of this
    // frame.
    countdownRunning = true;
    co_await engine::EndOfFrame{};
    if (CoinManager* coins = CoinManager::instance.Get()) coins->CreateLevelCoins();
    if (CameraFollower* camera = CameraFollower::main.Get()) camera->AnimateCamera();
    ShowCount(count3);
    co_await engine::Seconds{1};
    ShowCount(count2);
    co_await engine::Seconds{1};
    ShowCount(count1);
    co_await engine::Seconds{1};
    ShowCount(countGO);
    co_await engine::Seconds{0.5f};
    if (engine::ui::Image* image = countDownImage.Get()) image->gameObject()->SetActive(false);
    // Both flags are cleared before the event, so its subscribers meet a race that is open and no
    // longer counting down.
    raceDecided = false;
    countdownRunning = false;
    GameStartedEvent.Invoke(currentLevel.Get());
    if (TimerTevo* timer = TimerTevo::instance.Get()) timer->StartTimer();
    // The record clock starts only now, so the countdown is not part of a race time.
    RecordManager::Instance().StartClock();
}

void GameManager::GoToNextMap() {
    const int n = static_cast<int>(levels.size());
    // Stops at the last ordinary level: with 18 levels and 3 showcase levels the last index is 14.
    // The label counts from 1 and shows "Map 15" there.
    if (n == 0 || testMapIndex >= n - MarketingLevelCount() - 1) return;
    ++testMapIndex;
    if (mapID) mapID->SetText("Map " + std::to_string(testMapIndex % n + 1));
}

void GameManager::GoToPreviousMap() {
    const int n = static_cast<int>(levels.size());
    if (testMapIndex == 0 || n == 0) return;
    --testMapIndex;
    if (mapID) mapID->SetText("Map " + std::to_string(testMapIndex % n + 1));
}

void GameManager::GoToFirstMap() {
    testMapIndex = 0;
    if (mapID) mapID->SetText("Map 1");
}

void GameManager::GoToLastMap() {
    const int n = static_cast<int>(levels.size());
    // The same limit as in GoToNextMap; max keeps the index at 0 when the scene has no ordinary
    // levels.
    testMapIndex = std::max(0, n - (MarketingLevelCount() + 1));
    if (mapID && n > 0) mapID->SetText("Map " + std::to_string(testMapIndex % n + 1));
}

void GameManager::CombineMarketingLevelsAndNormalLevels() {
    if (marketingLevels.empty()) return;
    // Appended at the end because ChooseMap and the map buttons count the showcase levels back
    // from there. Clearing the source list makes a second call do nothing.
    levels.insert(levels.end(), marketingLevels.begin(), marketingLevels.end());
    marketingLevels.clear();
}

// ================================================================ laps and the finish

void GameManager::HandleLapFinished(Controller* racer) {
    if (!racer) return;
    // Bonus and record races set fixedLap, so they share the first branch with ordinary lap races.
    switch (gameMode) {
        case GameMode::fixedLap: HandleFixedLapFinish(racer); break;
        case GameMode::battleRoyale: HandleBattleRoyaleLap(racer); break;
        default: break;
    }
}

void GameManager::AddFinishedPlayer(Controller* racer) {
    if (!racer) return;
    // The order of this list is the order of arrival: in fixed laps the fastest come first, while
    // in battle royale the eliminated come first and the winner last. A racer already listed keeps
    // its place.
    for (auto& f : finishedPlayers)
        if (f.Get() == racer) return;
    finishedPlayers.push_back(racer);
}

void GameManager::HandleFixedLapFinish(Controller* racer) {
    const int k = racer->GetLapCount();
    // Only the lap that completes the race counts; earlier laps, and any driven after it, change
    // nothing.
    if (k != lapCount) return;
    AddFinishedPlayer(racer);
    if (screens.fillFixedLapLeaderboard) screens.fillFixedLapLeaderboard();
    if (MapRecordDebugBuild) RecordManager::Instance().StopClockAndSaveRecord(currentMapIndex, true);
    if (!racer->isAIPlayer) {
        // The player's place is the number of computer racers that finished earlier, plus 1: two
        // of them give rank 3. Only a count of 0 is a win.
        int computers = 0;
        for (auto& f : finishedPlayers)
            if (f && f->isAIPlayer) ++computers;
        raceDecided = true;
        engine::Log::Info(std::string(ToString(gameMode)) + " " + std::to_string(computers + 1));
        FinishSequence(racer, computers == 0, computers + 1);
        RecordManager::Instance().StopClockAndSaveRecord(currentMapIndex, true);
        return;
    }
    // The first computer racer to finish before the player gets true; later ones, and all that
    // arrive after the player, get false.
    racer->FinishGame(!raceDecided);
    raceDecided = true;
}

void GameManager::PlayerWins(Controller* player) {
    AddFinishedPlayer(player);
    FinishSequence(player, true, 1);
    RecordManager::Instance().StopClockAndSaveRecord(currentMapIndex, true);
}

void GameManager::HandleBattleRoyaleLap(Controller* racer) {
    const int k = racer->GetLapCount();
    // Collected before anyone dies, because Die changes who counts as alive. With four racers, the
    // first two to finish a lap have three and two behind them and nothing happens; the third has
    // one behind, and that racer goes out.
    std::vector<Controller*> behind;
    for (auto& h : players) {
        Controller* p = h.Get();
        if (p && p != racer && p->IsPlayerAlive() && p->GetLapCount() < k) behind.push_back(p);
    }
    const std::string mode = ToString(gameMode);
    // The player's last lap while still racing ends the race for everyone behind.
    if (!racer->isAIPlayer && k == activePlayerCount - 1) {
        // One racer goes out per lap, so four racers need three laps: activePlayerCount - 1.
        for (Controller* b : behind) {
            b->Die();
            AddFinishedPlayer(b);
        }
        PlayerWins(racer);
        return;
    }
    // Nobody goes out while two or more are still behind on this lap; with nobody behind,
    // the lap finisher was the last of the lap itself.
    if (behind.size() > 1) return;
    Controller* eliminated = behind.empty() ? racer : behind.front();
    // Must come before the live racers are counted, since the rank is worked out from those who
    // remain.
    eliminated->Die();
    AddFinishedPlayer(eliminated);
    // The rank counts the racers still alive after this death.
    const int live = GetLivePlayerCount();
    if (RankingManager* ranking = RankingManager::Instance.Get()) ranking->EliminatePlayer();
    // In battle royale raceDecided is set once the player is out, so from then on the board on
    // screen is filled again at each further elimination.
    if (raceDecided && screens.fillBattleRoyaleLeaderboard) screens.fillBattleRoyaleLeaderboard();
    // With four racers the first to go out leaves three alive and gets rank 4.
    const int rank = live + 1;
    // The player going out ends their race; if only the lap finisher is left, it wins.
    if (!eliminated->isAIPlayer) {
        engine::Log::Info(mode + " " + std::to_string(rank));
        if (live == 1) {
            AddFinishedPlayer(racer);
            racer->FinishGame(true);
        }
        FinishSequence(eliminated, false, rank);
        raceDecided = true;
        RecordManager::Instance().StopClockAndSaveRecord(currentMapIndex, false);
        return;
    }
    // A computer racer going out: once a single racer is left the race is over.
    eliminated->SetPlayerRank(rank);
    if (RankingManager* ranking = RankingManager::Instance.Get()) ranking->PlayerFinished(eliminated, rank);
    // With two or more still alive the race simply goes on to the next lap.
    if (live != 1) return;
    if (!racer->isAIPlayer) {
        engine::Log::Info(mode + " 1");
        PlayerWins(racer);
    } else {
        racer->FinishGame(true);
        // Added before the board is filled, so the winner appears on it.
        AddFinishedPlayer(racer);
        if (screens.fillBattleRoyaleLeaderboard) screens.fillBattleRoyaleLeaderboard();
    }
}

void GameManager::FinishSequence(Controller* racer, bool win, int rank) {
    if (!racer) return;
    // The tester's run ends with the player's race in either mode.
    if (TimerTevo* timer = TimerTevo::instance.Get()) timer->EndTimer();
    // The routine outlives this call and the racer may be destroyed meanwhile, so it gets a handle
    // rather than the pointer.
    StartRoutine(FinishSequenceRoutine(engine::Handle<Controller>(racer), win, rank));
}

engine::Routine GameManager::FinishSequenceRoutine(engine::Handle<Controller> racer, bool win, int rank) {
    if (Controller* r = racer.Get()) r->SetInteractionState(false);
    // Bounded: a racer that never lands (a ride or a pit after the line) must not stop the race ending.
    const float since = engine::Time::time;
    co_await engine::Until{[racer, since] {
        // A racer that has disappeared ends the wait as well; there is nothing left to land.
        Controller* r = racer.Get();
        return !r || r->GetState() == PlayerState::OnGround || engine::Time::time - since >= kFinishSettleSeconds;
    }};
    // Looked up again, because a pointer taken before the wait may no longer be valid.
    Controller* r = racer.Get();
    if (r && r->GetState() != PlayerState::OnGround)
        engine::Log::Warning("finish: the racer did not land within 5 s; the race ends all the same");
    if (!win) {
        // A loss is reported as soon as the racer has settled, while a win first gets its effect,
        // its camera and 2.5 seconds.
        RaiseGameFinished(rank);
        // The handle is read once more because a subscriber of the event may have destroyed the
        // racer.
        if (Controller* again = racer.Get()) again->FinishRace(false);
        co_return;
    }
    if (r) {
        r->FinishRace(true);
        if (engine::Object* fx = finishFx.Get()) {
            // The parent is moved when there is one, so the effect keeps its own offset within it.
            engine::Object* holder = fx->parent() ? fx->parent() : fx;
            holder->transform().SetPosition(r->transform().position() + engine::Vector3::up() * 0.5f);
            // Switched off and on again, so that an effect still active from an earlier win is
            // activated anew.
            fx->SetActive(false);
            fx->SetActive(true);
        }
        if (CameraFollower* camera = CameraFollower::main.Get()) camera->WinCam(r);
    }
    co_await engine::Seconds{2.5f};
    RaiseGameFinished(rank);
}

void GameManager::RaiseGameFinished(int rank) {
    // A choice left over from the last finish screen must not answer this race.
    userActionOnFinish = UserAction::Nothing;
    // Raised after the reset, so a choice made by a subscriber during the event is kept.
    GameFinishedEvent.Invoke(gameMode, rank);
}

// ================================================================ after the race

void GameManager::ShowInterstitial(std::function<void()> callback) {
    if (AdsMediationController* ads = AdsMediationController::instance.Get()) {
        ads->ShowInterstitialsAdsNEW(std::move(callback));
        return;
    }
    // No mediator, no ad: the callback runs at once, as when no interstitial is shown.
    if (callback) callback();
}

void GameManager::SetUserActionOnFinish(UserAction action) {
    engine::Handle<GameManager> self(this);
    // Runs when the advertisement is over, possibly after a scene change, hence the handle instead
    // of this.
    auto search = [self] {
        if (GameManager* gm = self.Get()) gm->StartSearching();
    };
    switch (action) {
        case UserAction::TryAgain: {
            engine::Log::Info("LOST... TRY AGAIN!");
            // A retry at stage 0, or with the switch off, costs only an interstitial; from stage 1
            // on it needs the rewarded video.
            if (SeasonProgress::Instance().GetCurrentStage() != 0 && FirebaseController::SeasonRewardedStatus) {
                // A paid retry counts only once its video has earned the reward; until then the finish
                // screen stays and another choice (Exit) is still answered by the season progress.
                AdsMediationController* ads = AdsMediationController::instance.Get();
                if (!ads) {
                    engine::Log::Warning("no ad mediator: the rewarded retry is not available");
                    return;
                }
                ads->ShowRewardedVideoForAReward([self] {
                    GameManager* gm = self.Get();
                    if (!gm) return;
                    // Set before the search starts, so that whatever the search triggers already
                    // finds the choice.
                    gm->userActionOnFinish = UserAction::TryAgain;
                    gm->StartSearching();
                    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) analytics->RewardedButtonCompleted();
                });
                return;
            }
            userActionOnFinish = action;
            ShowInterstitial(search);
            return;
        }
        case UserAction::Exit:
            userActionOnFinish = action;
            ShowInterstitial(nullptr);
            // The menu does not wait for the interstitial: no callback is passed, and the panel is
            // requested right after it.
            ShowPanel(PanelType::MainMenu);
            return;
        case UserAction::NextLevel:
            userActionOnFinish = action;
            ShowInterstitial(search);
            return;
        case UserAction::CompleteSeason: {
            userActionOnFinish = action;
            const int s = SeasonProgress::Instance().GetCurrentSeason();
            const int f = FirebaseController::BonusModeFrequency;
            // The same cycle as in ShouldGoBonusMode; a frequency below 1 means no season is a
            // bonus season.
            const bool bonusSeason = f >= 1 && ((s - 1) % f + f) % f == 0;
            // The popup belongs to the ordered map list: with 15 maps it is due for seasons up to
            // 14, and never with random maps.
            showMapPopup = FirebaseController::RandomMap ? false : s < static_cast<int>(mapList.size());
            engine::Log::Info("complete season: " + std::to_string(s) + " --- " + engine::BoolText(bonusSeason));
            // The place where the rating controller counts its occasions, once per completed
            // season whether or not a bonus race follows.
            if (ZarnRatingController* rating = ZarnRatingController::instance.Get()) rating->ShowRatingDialog();
            // The menu goes up first: the next search then runs above it and never under it.
            if (bonusSeason) {
                // A bonus season stops at the menu: no interstitial is shown and no search starts
                // from here.
                showMapPopup = false;
                ShowPanel(PanelType::MainMenu);
            } else {
                ShowPanel(PanelType::MainMenu);
                ShowInterstitial(search);
            }
            return;
        }
        case UserAction::Nothing:
        default:
            userActionOnFinish = action;
            return;
    }
}

void GameManager::StartBonusRace() {
    gameMode = GameMode::fixedLap;
    // A configured count below 1 could never match the lap just finished, so 2 laps are used
    // instead.
    lapCount = FirebaseController::LapCountOnBonus >= 1 ? FirebaseController::LapCountOnBonus : 2;
    // Stored at the start, not at the finish, so a bonus race that is left early also counts as
    // this season's.
    SetLastPlayedBonusLevelID(SeasonProgress::Instance().GetCurrentSeason() - 1);
    if (screens.hideBonusLoading) screens.hideBonusLoading();
    ShowPanel(PanelType::GamePlay);
    StartGame();
}

void GameManager::RestartBonusLevel() {
    // The season's bonus race is already stored as started, and only this flag lets StartSearching
    // choose it again. It stays set until ExitOnBonus.
    restartBonus = true;
    if (screens.hideBonusFinish) screens.hideBonusFinish();
    StartSearching();
}

void GameManager::ExitOnBonus() {
    restartBonus = false;
    showMapPopup = FirebaseController::RandomMap
                       ? false
                       : SeasonProgress::Instance().GetCurrentSeason() < static_cast<int>(mapList.size());
    if (screens.hideBonusFinish) screens.hideBonusFinish();
    ShowPanel(PanelType::MainMenu);
}

void GameManager::StartGameToWorldRecord(int mapIndex) {
    engine::Log::Info("start map: " + std::to_string(mapIndex) + " to break record");
    activePlayerCount = 1;
    isBonusMode = false;
    isRecordMode = true;
    ShowPanel(PanelType::Empty);
    engine::Handle<GameManager> self(this);
    // Mode, laps and map are set inside the callback, right before StartGame, so the current ones
    // stay in place until the end of the frame.
    auto start = [self, mapIndex] {
        GameManager* gm = self.Get();
        if (!gm) return;
        gm->gameMode = GameMode::fixedLap;
        gm->lapCount = 3;
        gm->ShowPanel(PanelType::GamePlay);
        const int n = static_cast<int>(gm->levels.size());
        // With 15 levels, a request for index 20 runs on 14. ChooseMap is not involved, so the map
        // stored for the next bonus race stays as it was.
        gm->currentMapIndex = n > 0 ? engine::Mathf::Clamp(mapIndex, 0, n - 1) : mapIndex;
        if (gm->currentMapIndex != mapIndex)
            engine::Log::Warning("record run on map " + std::to_string(mapIndex) + ", which does not exist; using " +
                                 std::to_string(gm->currentMapIndex));
        gm->StartGame();
    };
    if (BasicCoroutineHandler* runner = BasicCoroutineHandler::Instance.Get()) {
        runner->WaitForEndOfFrame(start);
    } else {
        // The callback is passed as a parameter because the coroutine frame keeps its own copy. A
        // capture would live in the temporary lambda, which is gone when the routine resumes.
        StartRoutine([](std::function<void()> fn) -> engine::Routine {
            co_await engine::EndOfFrame{};
            fn();
        }(start));
    }
}
