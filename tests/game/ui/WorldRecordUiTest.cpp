#include <gtest/gtest.h>

#include <string>

#include "GameTestBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/services/Prefs.h"
#include "engine/ui/Button.h"
#include "game/common/Enums.h"
#include "game/common/TextFormat.h"
#include "game/flow/GameManager.h"
#include "game/progress/RecordManager.h"
#include "game/ui/MultiLanguageControl.h"
#include "game/ui/WorldRecordUi.h"

using namespace GameUI;

namespace {

class WorldRecordUiTest : public GameTestBase {
protected:
    WorldRecordUi* ui = nullptr;
    int menus = 0;

    void SetUp() override {
        GameTestBase::SetUp();
        engine::Prefs::DeleteAll();
        LoadFixture("ui/bonus-screens.json");
        auto all = engine::Engine::FindObjectsInScene<WorldRecordUi>();
        ASSERT_EQ(all.size(), 1u);
        ui = all[0];
        ASSERT_TRUE(GameManager::Instance && MultiLanguageControl::Instance);
        MultiLanguageControl::Instance->SetCurrentLanguage(LanguageType::EN);
        GameManager::Instance->screens.showPanel = [this](PanelType p) {
            if (p == PanelType::MainMenu) ++menus;
        };
        Frame();
    }
    // The flow's side of a run's end: the clock's time, stored as the best when it is better.
    static void FinishRun(int map, float best, float t) {
        RecordManager& rm = RecordManager::Instance();
        if (best > 0) rm.GetRecords().SetBestTime(map, best);
        rm.elapsed = t;
    }
    static std::string Text(const char* key) { return MultiLanguageControl::Instance->GetText(key); }
};

// The flow has stored the run before the view opens, so t == best marks a new best.
TEST_F(WorldRecordUiTest, EndViewShowsTheRunAndMarksANewBest) {
    struct Case {
        const char* name;
        int map;  // world records: map 0 40 s, map 1 50 s
        float best, t;
        bool marker;
        const char* key;
    } cases[] = {
        {"equal to the best", 0, 45.0f, 45.0f, true, "newPersonelRecord"},
        {"equal to the best, below the record", 1, 48.25f, 48.25f, true, "newWorldRecord"},
        {"slower than the best", 0, 45.0f, 47.5f, false, nullptr},
        {"equal to the best and to the record", 0, 40.0f, 40.0f, true, "newPersonelRecord"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordManager::Instance().GetRecords().mapData.clear();
        FinishRun(c.map, c.best, c.t);
        ui->SetNewMapID(c.map);
        ui->SetEndPanel();
        const float wr = c.map == 0 ? 40.0f : 50.0f;
        EXPECT_EQ(ui->finishTime->text, TextFormat::Time00(c.t));
        EXPECT_EQ(ui->endWorldRecord->text, TextFormat::Time00(wr));
        EXPECT_EQ(ui->endPersonalRecord->text, TextFormat::Time00(c.best));
        const float score = GameManager::Instance->worldRecord.GetWorldRecordScore(c.map, c.best);
        EXPECT_EQ(ui->endPercentile->text, "%" + TextFormat::Hash(score));
        EXPECT_EQ(ui->newBestGameobject->activeSelf(), c.marker);
        if (c.key) {
            EXPECT_EQ(ui->newBestText->text, Text(c.key));
        }
        EXPECT_TRUE(ui->endPanel->activeSelf());
        EXPECT_FALSE(ui->scrollPanel->activeSelf());
        EXPECT_FALSE(ui->searchPanel->activeSelf());
    }
    // A best exactly at the record scores 0, which shows as the sign alone.
    EXPECT_EQ(ui->endPercentile->text, "%");
}

TEST_F(WorldRecordUiTest, SelectedMapShowsItsPictureAndADashWithoutABest) {
    ASSERT_EQ(ui->mapSprites.size(), 15u);
    RecordManager::Instance().GetRecords().SetBestTime(1, 55.0f);
    struct Case {
        int map;
        const char* picture;
        const char* best;
    } cases[] = {
        {0, "map01", "-"},
        {1, "map02", "55.00"},
        {14, "map15", "-"},
        {15, "", "-"},  // beyond the pictures: none rather than a read past the list
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        ui->SetSearchPanel(c.map);
        EXPECT_EQ(ui->selectedMapId, c.map);
        EXPECT_EQ(ui->searchMapImage->sprite, c.picture);
        EXPECT_EQ(ui->searchPersonalRecord->text, c.best);
        EXPECT_TRUE(ui->searchPanel->activeSelf());
        EXPECT_FALSE(ui->endPanel->activeSelf());
    }
    EXPECT_EQ(ui->searchPercentile->text, "-");
    ui->SetSearchPanel(1);
    EXPECT_EQ(ui->searchWorldRecord->text, "50.00");
    EXPECT_EQ(ui->searchPercentile->text, "%" + TextFormat::Hash(GameManager::Instance->worldRecord.GetWorldRecordScore(1, 55)));
}

TEST_F(WorldRecordUiTest, BackButtonsReturnToTheMenuAndTheGrid) {
    FinishRun(0, 45, 45);
    ui->SetEndPanel();
    ui->endBackButton->Click();
    EXPECT_EQ(menus, 1);
    EXPECT_TRUE(ui->scrollPanel->activeSelf());
    EXPECT_FALSE(ui->endPanel->activeSelf());

    ui->SetSearchPanel(0);
    ui->searchBackButton->Click();
    EXPECT_EQ(menus, 1);  // back to the grid only
    EXPECT_TRUE(ui->scrollPanel->activeSelf());
    EXPECT_FALSE(ui->searchPanel->activeSelf());

    ui->backButton->Click();
    EXPECT_EQ(menus, 2);
}

TEST_F(WorldRecordUiTest, PlayAgainRepeatsTheLastAttemptedMap) {
    auto* gm = GameManager::Instance.Get();
    int empties = 0;
    gm->screens.showPanel = [&](PanelType p) {
        if (p == PanelType::Empty) ++empties;
    };
    ui->SetNewMapID(4);
    FinishRun(4, 60, 61);
    ui->SetEndPanel();
    ui->playAgainButton->Click();
    EXPECT_TRUE(gm->isRecordMode);
    EXPECT_EQ(gm->activePlayerCount, 1);
    EXPECT_EQ(empties, 1);
    EXPECT_EQ(ui->selectedMapId, 4);
}

}  // namespace
