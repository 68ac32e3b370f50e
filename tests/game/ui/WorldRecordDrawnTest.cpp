// The world-record panel drawn in a real window (run under Xvfb): the grid's tiles with their map
// pictures and figures, and the end view of a run. LEAPWAY_SCREENSHOT_DIR keeps the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "GameTestBase.h"
#include "SceneWindow.h"
#include "engine/core/Engine.h"
#include "engine/services/Prefs.h"
#include "game/common/Enums.h"
#include "game/flow/GameManager.h"
#include "game/progress/PlayerData.h"
#include "game/progress/RecordManager.h"
#include "game/ui/MultiLanguageControl.h"
#include "game/ui/RecordMapItem.h"
#include "game/ui/WorldRecordUi.h"

using namespace GameUI;
using engine::render::PixelImage;

namespace {

class WorldRecordDrawnTest : public GameTestBase {
protected:
    SceneWindow view;
    WorldRecordUi* ui = nullptr;

    void SetUp() override {
        if (!engine::render::Window::VideoAvailable()) GTEST_SKIP() << "no display: run under Xvfb";
        GameTestBase::SetUp();
        ASSERT_TRUE(view.Open("Leapway records", 1280, 720));
        engine::Prefs::DeleteAll();
        LoadFixture("ui/bonus-screens.json");
        auto all = engine::Engine::FindObjectsInScene<WorldRecordUi>();
        ASSERT_EQ(all.size(), 1u);
        ui = all[0];
        MultiLanguageControl::Instance->SetCurrentLanguage(LanguageType::EN);
        GameManager::Instance->screens.showPanel = [](PanelType) {};
        Frame();
    }
    void TearDown() override {
        view.Close();
        GameTestBase::TearDown();
    }
    PixelImage Shot(const std::string& name) {
        Frame();
        return view.Shot(name);
    }
    static size_t Colours(const PixelImage& img, int x, int y, int w, int h) { return SceneWindow::Colours(img, x, y, w, h); }
};

TEST_F(WorldRecordDrawnTest, TheGridShowsEachMapsPictureAndFigures) {
    PlayerData::SetCompletedMapIDsText("_0");
    GameManager::Instance->mapList = {1, 2, 3, 4, 5};
    RecordManager::Instance().GetRecords().SetBestTime(0, 45.5f);
    ui->BuildMapGrid();
    ui->Show(true);
    ASSERT_EQ(ui->items.size(), 2u);
    EXPECT_EQ(ui->items[0]->personalRecordSecond->text, "45.50");
    EXPECT_EQ(ui->items[1]->personalRecordSecond->text, "-");
    const PixelImage img = Shot("records-grid-en");
    // The first tile's map picture (left half of the upper tile) is a drawn scene, not a flat panel.
    EXPECT_GT(Colours(img, 200, 170, 300, 200), 12u);

    // Scrolled down a long grid: the tiles cut by the view's top edge are not drawn over the header.
    for (auto& h : ui->items) engine::Engine::Destroy(h->gameObject());
    ui->items.clear();
    PlayerData::SetCompletedMapIDsText("_0_1_2_3_4_5_6_7_8_9_10_11_12_13_14");
    GameManager::Instance->mapList = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    ui->BuildMapGrid();
    Frame();
    ui->ScrollBy(440 * 6 + 200);
    const PixelImage scrolled = Shot("records-grid-scrolled-en");
    EXPECT_EQ(ui->items[7]->mapTitle->text, "Map 8");
    // The strip between the header and the view is the panel's plain backdrop.
    EXPECT_LE(Colours(scrolled, 300, 115, 680, 10), 3u);

    ui->SetNewMapID(0);
    RecordManager::Instance().elapsed = 45.5f;
    ui->SetEndPanel();
    EXPECT_TRUE(ui->newBestGameobject->activeSelf());
    const PixelImage end = Shot("records-end-en");
    EXPECT_GT(Colours(end, 300, 150, 700, 400), 4u);
}

// Each language's captions, in its own font, on the tiles the grid makes.
TEST_F(WorldRecordDrawnTest, TheGridIsDrawnInOtherLanguages) {
    struct Case {
        LanguageType lang;
        const char* name;
    } cases[] = {{LanguageType::RU, "ru"}, {LanguageType::JA, "ja"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MultiLanguageControl::Instance->SetCurrentLanguage(c.lang);
        for (auto& h : ui->items) engine::Engine::Destroy(h->gameObject());
        ui->items.clear();
        PlayerData::SetCompletedMapIDsText("_0");
        GameManager::Instance->mapList = {1, 2, 3};
        RecordManager::Instance().GetRecords().SetBestTime(0, 41.25f);
        ui->BuildMapGrid();
        ui->Show(true);
        Frame();
        ASSERT_EQ(ui->items.size(), 2u);
        EXPECT_EQ(ui->items[0]->worldRecordTitle->text, MultiLanguageControl::Instance->GetText("worldRecord"));
        EXPECT_NE(ui->items[0]->worldRecordTitle->text, "");
        const PixelImage img = Shot(std::string("records-grid-") + c.name);
        // The caption column of the first tile holds drawn glyphs.
        EXPECT_GT(Colours(img, 585, 205, 200, 140), 4u);
    }
}

}  // namespace
