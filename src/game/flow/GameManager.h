#pragma once
// The hub of the race flow: one per scene, reached through Instance. It owns the racers, the level
// templates, the map order, the current race's mode and laps, the player's gold, and the six events
// through which the flow tells racers and screens what is happening.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/PrefabRef.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/common/Enums.h"
#include "game/flow/LevelPlayerInfo.h"
#include "game/flow/LightSource.h"
#include "game/progress/WorldRecordData.h"

class Controller;
class Level;

// The screens' side of the race flow; the panel manager answers these. An unset entry is skipped.
struct FlowScreens {
    std::function<void(PanelType)> showPanel;
    // Shows the bonus loading screen; it calls back once its loading has run.
    std::function<void(std::function<void()>)> startBonusLoading;
    std::function<void()> hideBonusLoading;
    std::function<void()> hideBonusFinish;
    std::function<void()> fillFixedLapLeaderboard;
    std::function<void()> fillBattleRoyaleLeaderboard;
};

class GameManager : public engine::Component {
public:
    GameMode gameMode = GameMode::battleRoyale;
    int lapCount = 3;
    std::vector<engine::PrefabRef> levels;  // templates in map-index order
    std::vector<engine::PrefabRef> marketingLevels;
    engine::Handle<Level> currentLevel;
    int testMapIndex = 0;
    bool raceDecided = false;
    std::vector<engine::Handle<Controller>> players;  // the player's racer and the computer racers
    std::vector<engine::Handle<Controller>> finishedPlayers;
    engine::Handle<engine::ui::Image> countDownImage;
    std::string count3, count2, count1, countGO;  // sprite names
    bool showMapPopup = false;
    int currentMapIndex = 0;
    int activePlayerCount = 0;
    engine::Handle<engine::Object> finishFx;
    std::optional<LevelPlayerInfo> levelPlayerInfo;
    std::vector<int> levelWinPoints;
    std::vector<int> mapList;  // one-based map ids in play order
    engine::Handle<LightSource> lightSource;
    WorldRecordData worldRecord;
    int goldCount = 0;
    bool MapRecordDebugBuild = false;
    bool isBonusMode = false;
    bool isRecordMode = false;
    GameMode defaultGameMode = GameMode::battleRoyale;
    bool restartBonus = false;
    engine::Handle<engine::ui::Text> mapID;
    FlowScreens screens;

    static inline engine::Handle<GameManager> Instance;

    static inline engine::Event<> StartSearchingEvent;
    static inline engine::Event<Level*> LevelCreatedEvent;
    static inline engine::Event<Level*> GameStartedEvent;
    static inline engine::Event<GameMode, int> GameFinishedEvent;
    static inline engine::Event<> LoadingFinishedEvent;
    static inline engine::Event<int> GoldCountChanged;

    // The development switch; off in the shipped configuration.
    static inline bool DEVELOPMENT_MODE = false;
    // The privacy-policy page; a value of the build, empty unless configured.
    static inline std::string privacyPolicyUrl;

    template <class V>
    void Fields(V& v) {
        v("levels", levels);
        v("marketingLevels", marketingLevels);
        v("players", players);
        v("countDownImage", countDownImage);
        v("count3", count3);
        v("count2", count2);
        v("count1", count1);
        v("countGO", countGO);
        v("finishFx", finishFx);
        v("lightSource", lightSource);
        v("worldRecord", worldRecord);
        v("MapRecordDebugBuild", MapRecordDebugBuild);
        v("mapID", mapID);
    }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    int GoldCount() const { return goldCount; }
    // Stores and announces the value only when it differs from the current gold.
    void SetGoldCount(int value);
    void AddGoldForSettings();

    std::string GetPlayerName() const;
    void SavePlayerName(const std::string& name);

    // Called once by the loading screen when it ends.
    void LoadingFinished();
    void InitGame();

    // Wins needed in a season: the 1-based position of the first threshold at or above the season, else 3.
    int GetWinCount(int season) const;
    static int WinCountFor(const std::vector<int>& thresholds, int season);

    std::vector<engine::Handle<Controller>>& GetAllPlayers() { return players; }
    std::vector<engine::Handle<Controller>> GetActivePlayers() const;
    int GetActivePlayerOnGame() const;
    int GetLivePlayerCount() const;
    std::vector<engine::Handle<Controller>>& GetFinishedPlayers() { return finishedPlayers; }
    int GetActivePlayerCount() const { return activePlayerCount; }
    GameMode GetCurrentGameMode() const { return gameMode; }
    int GetCurrentLevelID() const { return currentMapIndex; }
    bool IsInBonusMode() const { return isBonusMode; }
    bool IsInRecordMode() const { return isRecordMode; }

    // Racers of a battle-royale race on a one-based map id.
    int GetPlayerCountOnBattleRoyale(int mapId) const;

    UserAction UserActionOnFinish() const { return userActionOnFinish; }
    // Records the finish-screen choice and carries it out (ads, the next search or the menu).
    void SetUserActionOnFinish(UserAction action);

    // ---- race start ----
    // Begins the next race: a bonus race when one is due, otherwise a normal search.
    void StartSearching();
    bool ShouldGoBonusMode() const;
    void ChooseMap();
    // The map index of the first map of the list not yet completed, else 0.
    int GetCurrentMapID() const;
    // Starts the race on currentMapIndex: spawns the level, places the racers, runs the countdown.
    void StartGame();
    void SpawnLevel();
    void ActivatePlayers();
    engine::Routine CountdownSequence();
    bool IsCountdownRunning() const { return countdownRunning; }
    static int GetLastBonusLevelID();
    static void SetLastBonusLevelID(int mapIndex);
    static int GetLastPlayedBonusLevelID();
    static void SetLastPlayedBonusLevelID(int value);
    // Tester buttons that move testMapIndex.
    void GoToNextMap();
    void GoToPreviousMap();
    void GoToFirstMap();
    void GoToLastMap();
    void CombineMarketingLevelsAndNormalLevels();

    // ---- laps and the finish ----
    void HandleLapFinished(Controller* racer);
    void HandleFixedLapFinish(Controller* racer);
    void HandleBattleRoyaleLap(Controller* racer);
    void AddFinishedPlayer(Controller* racer);
    // The player's finish: waits (at most kFinishSettleSeconds) for the racer to land, celebrates a win,
    // and raises GameFinishedEvent once.
    void FinishSequence(Controller* racer, bool win, int rank);
    static constexpr float kFinishSettleSeconds = 5.0f;

    // ---- after the race ----
    void StartBonusRace();
    void RestartBonusLevel();
    void ExitOnBonus();
    void StartGameToWorldRecord(int mapIndex);

    // Marks a zero-based map index completed (never twice) and remembers it as the last one.
    static void AddCompletedMapIDsToPrefs(int mapIndex);
    static int LastCompletedMapID();
    static void SetLastCompletedMapID(int mapIndex);

    // Every component of type T, inactive ones included, root by root.
    template <class T>
    static std::vector<T*> FindObjectsOfTypeAll() {
        return engine::Engine::FindObjectsInScene<T>();
    }

    void ChangeScene(int sceneIndex);
    void GoToPP();

    // Gives every racer its list position as id and position + 1 as rank.
    void NumberPlayers();

private:
    engine::Routine FinishSequenceRoutine(engine::Handle<Controller> racer, bool win, int rank);
    void PlayerWins(Controller* player);
    void RaiseGameFinished(int rank);
    void ShowPanel(PanelType panel);
    void ShowCount(const std::string& sprite);
    // At least one racer and no more than the racers of the scene.
    int ClampRacerCount(int count) const;
    int MarketingLevelCount() const;
    void ShowInterstitial(std::function<void()> callback);

    UserAction userActionOnFinish = UserAction::Nothing;
    bool isDuplicate = false;
    bool countdownRunning = false;
};
