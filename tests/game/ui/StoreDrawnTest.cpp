// The store drawn in a real window (run under Xvfb) from the shipped scene: each tab's tiles with
// their pictures and states, and the preview figure dancing. LEAPWAY_SCREENSHOT_DIR keeps the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ShippedSceneTest.h"
#include "SceneWindow.h"
#include "game/racers/StoreManager.h"
#include "game/ui/MainMenuUi.h"
#include "game/ui/StoreUi.h"

using namespace GameUI;
using engine::render::PixelImage;

namespace {

class StoreDrawnTest : public ShippedSceneTest {
protected:
    SceneWindow view;

    void SetUp() override {
        if (!engine::render::Window::VideoAvailable()) GTEST_SKIP() << "no display: run under Xvfb";
        ShippedSceneTest::SetUp();
        ASSERT_TRUE(view.Open("Leapway store", 1280, 720));
    }
    void TearDown() override {
        view.Close();
        ShippedSceneTest::TearDown();
    }
    PixelImage Shot(const std::string& name) {
        Frame();
        return view.Shot(name);
    }
    static size_t Colours(const PixelImage& img, int x, int y, int w, int h) { return SceneWindow::Colours(img, x, y, w, h); }
    // One item owned, one in use and the dear ones locked on every tab, at 350 gold.
    StoreUi* OpenStocked(engine::SystemLanguage lang) {
        engine::Application::OverrideSystemLanguage(lang);
        engine::Prefs::SetInt("PlayerGoldCount", 350);
        engine::Prefs::SetString("PurchasedStoreItems_Tshirt", "_0__1__2_");
        engine::Prefs::SetInt("StoreItemInUse_Tshirt", 2);
        engine::Prefs::SetString("PurchasedStoreItems_Animation", "_0__1_");
        engine::Prefs::SetInt("StoreItemInUse_Animation", 1);
        engine::Prefs::SetString("PurchasedStoreItems_Character", "_0__1_");
        engine::Prefs::SetInt("StoreItemInUse_Character", 1);
        UiManagerNew* ui = LoadMain();
        if (!ui || !ui->mainMenuUi.Get() || !ui->mainMenuUi->openStoreButton.Get()) return nullptr;
        ui->mainMenuUi->openStoreButton->Click();
        Frame(30);
        return StoreUi::Instance.Get();
    }
};

TEST_F(StoreDrawnTest, EachTabDrawsItsTilesInThreeLanguages) {
    struct Case {
        engine::SystemLanguage lang;
        const char* suffix;
    } cases[] = {{engine::SystemLanguage::English, "en"}, {engine::SystemLanguage::Russian, "ru"},
                 {engine::SystemLanguage::Japanese, "ja"}};
    const char* tabNames[] = {"shirts", "dances", "characters"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        TearDown();
        SetUp();
        StoreUi* s = OpenStocked(c.lang);
        ASSERT_NE(s, nullptr);
        for (int k = 0; k < kItemTypeCount; ++k) {
            s->tabButtons[static_cast<size_t>(k)]->Click();
            Frame(5);
            using State = StoreItemTile::State;
            std::set<State> states;
            for (auto& t : s->tiles) states.insert(t->state);
            EXPECT_TRUE(states.count(State::Owned) && states.count(State::InUse) && states.count(State::Locked)) << k;
            const PixelImage img = Shot(std::string("store-") + tabNames[k] + "-" + c.suffix);
            // The first tile's picture (upper-left tile of the grid) is drawn, not a flat panel.
            EXPECT_GT(Colours(img, 500, 240, 110, 110), 6u) << tabNames[k];
            // The last shown tile of the upper row.
            EXPECT_GT(Colours(img, 900, 240, 110, 110), 6u) << tabNames[k];
            // The preview figure stands in the left third.
            EXPECT_GT(Colours(img, 120, 200, 200, 400), 8u) << tabNames[k];
        }
    }
}

TEST_F(StoreDrawnTest, ADanceTilePreviewsItsDance) {
    StoreUi* s = OpenStocked(engine::SystemLanguage::English);
    ASSERT_NE(s, nullptr);
    s->SelectTab(ItemType::Animation);
    Frame();
    StoreItemTile* tile = s->TileFor(1);
    ASSERT_NE(tile, nullptr);
    tile->button->Click();
    const PixelImage early = Shot("store-dance-preview-start");
    Frame(50);
    const PixelImage later = Shot("store-dance-preview-en");
    EXPECT_EQ(s->PreviewDance(), 1);
    // The figure moves: the preview third differs between the two frames.
    int changed = 0;
    for (int y = 150; y < 650; y += 2)
        for (int x = 60; x < 400; x += 2) {
            const uint8_t* a = early.At(x, y);
            const uint8_t* b = later.At(x, y);
            changed += (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2])) > 30;
        }
    EXPECT_GT(changed, 100);
}

}  // namespace
