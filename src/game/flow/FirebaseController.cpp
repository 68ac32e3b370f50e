/*
 * Holds the tuning values as statics that other classes read directly. Start builds the list of
 * keys and logs the values; the list is not copied into the statics. GameManager's InitGame also
 * writes to them, filling empty lists and, in the tester build, switching the finish times on, so
 * a fresh start in the same process needs ResetToDefaults.
 */
#include "game/flow/FirebaseController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "game/flow/GameManager.h"

REGISTER_COMPONENT(FirebaseController);

void FirebaseController::Start() {
    const std::string mapIds = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15";
    // Assigning replaces the whole list, so a second Start adds no duplicate keys. Switches are
    // stored as 0 or 1 because a ConfigValue holds only an int or a string.
    dictionarys = {
        {"ClassicModeOn", 0},
        {"LevelInfo", std::string()},
        {"LevelWinPoints", std::string("1,2,10000")},
        {"CameraDistance", 30},
        {"CameraTween", 1},
        {"ShadowOn", 1},
        {"NewTheme", 1},
        {"BackgroundType", 0},
        {"IndicatorOn", 0},
        {"AIStartValue", 30},
        {"AIIncreaseValue", 5},
        {"AIDecreaseValue", 5},
        {"ShowEliminatePlayer", 1},
        {"InterstitialCooldown", 30},
        {"RandomMap", 0},
        {"MapIDList", mapIds},
        {"BR_PlayerCount", 4},
        {"SeasonRewardedStatus", 1},
        {"InGameGold", 0},
        {"BonusModeFrequency", 2},
        {"ShowLapOnBR", 0},
        {"LapCountOnBonus", 1},
        {"AISessionDecreaseValue", 10},
        {"AIMaxValue", 90},
        {"ShowRecordOnFinishUi", 1},
        {"RecordOn", 0},
    };
    engine::Log::Info("RemoteConfig configured and ready!");
    DisplayData();
    if (GameManager::DEVELOPMENT_MODE) DisplayData();
}

void FirebaseController::DisplayData() {
    // This logging method also writes: a call made later in the run turns RecordOn off again.
    RecordOn = false;
    using engine::BoolText;
    using engine::Log;
    Log::Info("ClassicModeOn: " + BoolText(ClassicModeOn));
    Log::Info("LevelInfo: " + engine::Excerpt(levelInfoJson, 200));
    Log::Info("LevelWinPoints: " + engine::Excerpt(levelWinPoints, 200));
    Log::Info("ShadowOn: " + BoolText(ShadowOnStatus));
    Log::Info("Background Type: " + std::to_string(BackgroundType));
    Log::Info("NewTheme: " + BoolText(NewTheme));
    Log::Info("level win points: " + engine::Excerpt(levelWinPoints, 200));
    Log::Info("random map: " + BoolText(RandomMap));
    Log::Info("map id list: " + engine::Excerpt(MapIDList, 200));
    Log::Info("InGameGold: " + BoolText(InGameGold));
    Log::Info("BonusModeFrequency: " + std::to_string(BonusModeFrequency));
    Log::Info("AISessionDecreaseValue: " + std::to_string(AISessionDecreaseValue));
    Log::Info("AIMaxValue: " + std::to_string(AIMaxValue));
}

// The initialisers in the header run once per process, so the values are repeated here; a default
// changed there must change here too.
void FirebaseController::ResetToDefaults() {
    ClassicModeOn = false;
    // With this text empty InitGame keeps no per-map table, and battle royales take
    // BattleRoyalePlayerCount.
    levelInfoJson.clear();
    levelWinPoints = "1,2,10000";
    CameraDistance = 30.0f;
    CameraTween = true;
    ShadowOnStatus = true;
    NewTheme = true;
    BackgroundType = 0;
    BattleRoyalePlayerCount = 4;
    IndicatorOn = true;
    AIIncreaseValue = 5;
    AIDecreaseValue = 5;
    ShowEliminatePlayer = true;
    RandomMap = false;
    MapIDList = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15";
    SeasonRewardedStatus = true;
    InGameGold = false;
    BonusModeFrequency = 2;
    ShowLapOnBR = true;
    LapCountOnBonus = 1;
    AISessionDecreaseValue = 10;
    AIMaxValue = 90;
    ShowRecordOnFinishUi = true;
    RecordOn = false;
}
