#pragma once
// The game's tuning values: switches and numbers a designer changes without touching code.
// Each has a compiled-in default that holds for the whole run.
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Component.h"

class FirebaseController : public engine::Component {
public:
    using ConfigValue = std::variant<int, std::string>;

    static inline bool ClassicModeOn = false;
    static inline std::string levelInfoJson;
    static inline std::string levelWinPoints = "1,2,10000";
    static inline float CameraDistance = 30.0f;
    static inline bool CameraTween = true;
    static inline bool ShadowOnStatus = true;
    static inline bool NewTheme = true;
    static inline int BackgroundType = 0;
    static inline int BattleRoyalePlayerCount = 4;
    static inline bool IndicatorOn = true;
    static inline int AIIncreaseValue = 5;
    static inline int AIDecreaseValue = 5;
    static inline bool ShowEliminatePlayer = true;
    static inline bool RandomMap = false;
    static inline std::string MapIDList = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15";
    static inline bool SeasonRewardedStatus = true;
    static inline bool InGameGold = false;
    static inline int BonusModeFrequency = 2;
    static inline bool ShowLapOnBR = true;
    static inline int LapCountOnBonus = 1;
    static inline int AISessionDecreaseValue = 10;
    static inline int AIMaxValue = 90;
    static inline bool ShowRecordOnFinishUi = true;
    static inline bool RecordOn = false;

    // The keys as a remote configuration service would name them, with their defaults, in order.
    // Nothing reads it; it is the reference list of keys.
    std::vector<std::pair<std::string, ConfigValue>> dictionarys;

    void Start() override;
    // Writes the values to the debug log; switches the world-record menu entry off first.
    void DisplayData();

    // Puts every value back to its default (tests, tools).
    static void ResetToDefaults();
};
