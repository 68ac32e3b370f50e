/*
 * Checks what a FirebaseController logs when it starts and which reference keys it lists. Dump
 * builds the expected block of tuning lines, and the start test compares the complete log with it,
 * so an extra, missing or reordered line fails.
 */
#include <string>
#include <vector>

#include "FlowTestSupport.h"

using engine::Engine;
using engine::LogCapture;

namespace {
std::vector<std::string> Dump(const std::string& levelInfo) {
    return {
        "ClassicModeOn: False",
        "LevelInfo: " + levelInfo,
        "LevelWinPoints: 1,2,10000",
        "ShadowOn: True",
        "Background Type: 0",
        "NewTheme: True",
        "level win points: 1,2,10000",
        "random map: False",
        "map id list: 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15",
        "InGameGold: False",
        "BonusModeFrequency: 2",
        "AISessionDecreaseValue: 10",
        "AIMaxValue: 90",
    };
}
}  // namespace

class FirebaseControllerTest : public FlowTest {};

TEST_F(FirebaseControllerTest, StartLogsReadyThenDumpsOnceOrTwiceInDevelopment) {
    for (bool development : {false, true}) {
        SetUp();
        GameManager::DEVELOPMENT_MODE = development;
        FirebaseController::RecordOn = true;
        FirebaseController::levelInfoJson = R"({"levelInfos":[]})";
        Engine::CreateObject("config")->AddComponent<FirebaseController>();
        // Opened after the component is created and before the frame, so it records the start and
        // not the creation.
        LogCapture log;
        Frame();

        std::vector<std::string> expected = {"RemoteConfig configured and ready!"};
        // The block has 13 lines, which makes 14 log lines with the ready message, or 27 in
        // development mode.
        for (int i = 0; i < (development ? 2 : 1); ++i)
            for (auto& line : Dump(R"({"levelInfos":[]})")) expected.push_back(line);
        EXPECT_EQ(log.Texts(), expected) << "development " << development;
        // It was set to true above, so the start itself must have switched it off.
        EXPECT_FALSE(FirebaseController::RecordOn);
    }
}

TEST_F(FirebaseControllerTest, ReferenceKeysComeInOrderWithTheirDefaults) {
    auto* config = Engine::CreateObject("config")->AddComponent<FirebaseController>();
    Frame();
    // Has to hold before the fixed positions below are read.
    ASSERT_EQ(config->dictionarys.size(), 26u);
    EXPECT_EQ(config->dictionarys.front().first, "ClassicModeOn");
    EXPECT_EQ(config->dictionarys[9], (std::pair<std::string, FirebaseController::ConfigValue>{"AIStartValue", 30}));
    EXPECT_EQ(config->dictionarys[15].second, FirebaseController::ConfigValue(std::string("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15")));
    EXPECT_EQ(config->dictionarys.back().first, "RecordOn");
}
