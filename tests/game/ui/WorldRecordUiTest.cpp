/*
 * Drives the world-record screen in a small fixture scene and compares its tiles, captions and
 * sub-panels with the stored progress and records. Completed maps and the map list decide which
 * tiles the grid gets, and the best times in RecordManager supply their figures. One map id, set
 * before a view is opened or by a tile's button, ties together the search view, the end view and
 * the replay. These inputs are shared singletons and preferences, so they have to be set before
 * the grid is built or a view is shown. Requests to leave the screen are caught by a replaced
 * showPanel hook, while the last test scrolls through real pointer input.
 */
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
#include "game/progress/PlayerData.h"
#include "game/progress/SeasonProgress.h"
#include "game/progress/RecordManager.h"
#include "game/ui/RecordMapItem.h"
#include "engine/core/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/MultiLanguageControl.h"
#include "game/ui/WorldRecordUi.h"

using namespace GameUI;

namespace {

// Holds the one WorldRecordUi of the fixture scene and stands in for the panel manager, so a test
// can see which panel the screen asks for.
class WorldRecordUiTest : public GameTestBase {
protected:
    WorldRecordUi* ui = nullptr;
    // Counts requests for the main menu only. A test that installs its own showPanel hook stops
    // this counter.
    int menus = 0;

    void SetUp() override {
        GameTestBase::SetUp();
        // Cleared before the scene is loaded, so that progress or records stored by an earlier
        // test cannot show up in the grid.
        engine::Prefs::DeleteAll();
        LoadFixture("ui/bonus-screens.json");
        auto all = engine::Engine::FindObjectsInScene<WorldRecordUi>();
        ASSERT_EQ(all.size(), 1u);
        ui = all[0];
        ASSERT_TRUE(GameManager::Instance && MultiLanguageControl::Instance);
        // The tests compare with English captions such as "Map 1", so the language is fixed here.
        MultiLanguageControl::Instance->SetCurrentLanguage(LanguageType::EN);
        GameManager::Instance->screens.showPanel = [this](PanelType p) {
            if (p == PanelType::MainMenu) ++menus;
        };
        Frame();
    }
    // The flow's side of a run's end: the clock's time, stored as the best when it is better.
    static void FinishRun(int map, float best, float t) {
        // The two times are not compared here: the caller gives both, as in (4, 60, 61), a run one
        // second slower than the best. A best of 0 or less stores none.
        RecordManager& rm = RecordManager::Instance();
        if (best > 0) rm.GetRecords().SetBestTime(map, best);
        rm.elapsed = t;
    }
    static std::string Text(const char* key) { return MultiLanguageControl::Instance->GetText(key); }
    // A grid built from scratch for these completed maps and this map list.
    void Rebuild(const std::string& completed, std::vector<int> mapList) {
        // The tile objects are destroyed before the list is cleared, since the handles are the way
        // to reach them. The completed maps and the map list are then set first, because
        // BuildMapGrid works from both.
        for (auto& h : ui->items)
            if (auto* i = h.Get()) engine::Engine::Destroy(i->gameObject());
        ui->items.clear();
        PlayerData::SetCompletedMapIDsText(completed);
        GameManager::Instance->mapList = std::move(mapList);
        ui->BuildMapGrid();
        Frame();
    }
    std::vector<int> TileMaps() const {
        std::vector<int> out;
        // A destroyed tile appears as -99, which no expected list contains, so it fails the
        // comparison instead of being dereferenced.
        for (auto& h : ui->items) out.push_back(h.Get() ? h->mapID : -99);
        return out;
    }
    // The height the grid really has; the tests compare it with the static calculation of the same
    // name in WorldRecordUi.
    float GridHeight() const { return ui->gridParent->GetComponent<engine::ui::RectTransform>()->sizeDelta.y; }
};

TEST_F(WorldRecordUiTest, GridHoldsTheCompletedMapsAndTheNextOne) {
    const std::vector<int> five{1, 2, 3, 4, 5};
    // Completed maps are indices from 0, each after an underscore, while map list entries are one
    // higher. The tiles are the completed maps in stored order, followed by the first listed map
    // not yet done. With "_1" and {2, 3}, entry 2 is index 1 and already done, so entry 3 adds
    // index 2. When every listed map is done nothing is added.
    struct Case {
        const char* name;
        const char* completed;
        std::vector<int> mapList, tiles;
    } cases[] = {
        {"new player", "", five, {0}},
        {"three done", "_0_1_2", five, {0, 1, 2, 3}},
        {"stored out of order", "_2_0", five, {2, 0, 1}},
        {"every map done", "_0_1_2_3_4", five, {0, 1, 2, 3, 4}},
        {"damaged pieces skipped", "_0_x_1_", five, {0, 1, 2}},
        {"next map already done, list not exhausted", "_1", {2, 3}, {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild(c.completed, c.mapList);
        EXPECT_EQ(TileMaps(), c.tiles);
        for (size_t i = 0; i < ui->items.size(); ++i) {
            auto* tile = ui->items[i].Get();
            ASSERT_TRUE(tile);
            // Numbered by place in the grid, pictured by map index.
            EXPECT_EQ(tile->mapTitle->text, "Map " + std::to_string(i + 1));
            // Title and picture can differ in number: for "_2_0" the first tile reads "Map 1" but
            // carries the picture at index 2.
            EXPECT_EQ(tile->mapImage->sprite, ui->mapSprites[static_cast<size_t>(tile->mapID)]);
            EXPECT_FALSE(tile->lockImage->activeSelf());
            EXPECT_TRUE(tile->gameObject()->activeSelf());
        }
        EXPECT_FLOAT_EQ(GridHeight(), WorldRecordUi::GridHeight(static_cast<int>(c.tiles.size())));
        // The season item stays after the last tile.
        auto* parent = ui->gridParent.Get();
        // Tiles are added after the season item is already in the scene, so its place as last
        // child has to be kept up on every build.
        EXPECT_EQ(parent->transform().GetChild(parent->transform().childCount() - 1)->gameObject(), ui->passSeasonItem.Get());
    }
}

TEST_F(WorldRecordUiTest, SeasonChangeAddsTheNextMapOnce) {
    Rebuild("_0_1_2", {1, 2, 3, 4, 5});
    ASSERT_EQ(ui->items.size(), 4u);
    // Map 4 completed: the next map gets a tile; a second change with the same next map adds none.
    PlayerData::SetCompletedMapIDsText("_0_1_2_3");
    // The completed text was changed first, because the handler works out the next map from it:
    // with 0 to 3 done, that is index 4.
    SeasonProgress::Instance().SeasonChanged.Invoke(5);
    Frame();
    ASSERT_EQ(TileMaps(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(ui->items.back()->mapTitle->text, "Map 5");
    // Five tiles of 430 and five gaps of 10 plus the fixed 580 make 2150 + 50 + 580 = 2780.
    EXPECT_FLOAT_EQ(GridHeight(), 430.0f * 5 + 10 * 5 + 580);
    // Nothing was completed in between, so the next map is still index 4 and its existing tile has
    // to be recognised.
    SeasonProgress::Instance().SeasonChanged.Invoke(5);
    Frame();
    EXPECT_EQ(ui->items.size(), 5u);
    // A loading end after a season change already added the next map: no second tile.
    GameManager::LoadingFinishedEvent.Invoke();
    Frame();
    EXPECT_EQ(ui->items.size(), 5u);
}

TEST_F(WorldRecordUiTest, TileFiguresFollowTheStoredRecords) {
    Rebuild("_0", {1, 2, 3});
    ASSERT_EQ(ui->items.size(), 2u);
    auto& wr = GameManager::Instance->worldRecord;
    struct Case {
        const char* name;
        // An empty string and nullptr differ: the former is written to the store and reloaded, the
        // latter skips the store and sets a best directly.
        const char* stored;  // "MyRecords" as the store holds it; nullptr: a best of 55 s on map 1
        const char* best0;
        const char* best1;
    } cases[] = {
        {"nothing stored", "", "-", "-"},
        {"damaged", "{\"mapData\": [ {\"mapID\": ", "-", "-"},
        {"not an object", "[1,2,3]", "-", "-"},
        {"a best on map 1", nullptr, "-", "55.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Bests from an earlier case are dropped from memory, so a dash really comes from the text
        // being loaded.
        RecordManager::Instance().GetRecords().mapData.clear();
        if (c.stored) {
            engine::Prefs::SetString("MyRecords", c.stored);
            // Text that is cut short or has the wrong JSON shape must give no bests at all,
            // without disturbing the world records shown beside them.
            RecordManager::Instance().Reload();
        } else {
            RecordManager::Instance().GetRecords().SetBestTime(1, 55.0f);
        }
        ui->Show(true);  // every show refreshes the tiles
        auto* t0 = ui->items[0].Get();
        auto* t1 = ui->items[1].Get();
        EXPECT_EQ(t0->worldRecordSecond->text, "40.00");
        EXPECT_EQ(t1->worldRecordSecond->text, "50.00");
        EXPECT_EQ(t0->personalRecordSecond->text, c.best0);
        EXPECT_EQ(t1->personalRecordSecond->text, c.best1);
        EXPECT_EQ(t0->percentage->text, "-");
        // Without a personal best there is nothing to rank, so the percentage is a dash too. Only
        // the last case has one, 55 s against a world record of 50 s.
        EXPECT_EQ(t1->percentage->text, c.stored ? "-" : "%" + TextFormat::Hash(wr.GetWorldRecordScore(1, 55.0f)));
    }
}

TEST_F(WorldRecordUiTest, ATileStartsARecordRunOnItsMap) {
    Rebuild("_0_1", {1, 2, 3, 4});
    ASSERT_EQ(ui->items.size(), 3u);
    auto* gm = GameManager::Instance.Get();
    gm->screens.showPanel = [](PanelType) {};
    // With maps 0 and 1 completed, the third tile is the next map, index 2; a map not yet
    // completed can therefore be run as well.
    ui->items[2]->breakButton->Click();
    EXPECT_TRUE(gm->isRecordMode);
    EXPECT_EQ(gm->activePlayerCount, 1);
    EXPECT_EQ(ui->selectedMapId, 2);
}

// The flow has stored the run before the view opens, so t == best marks a new best.
TEST_F(WorldRecordUiTest, EndViewShowsTheRunAndMarksANewBest) {
    // The marker depends on the run equalling the stored best, its caption on the world record.
    // 48.25 on map 1 is below 50, hence the world caption; 45 on map 0 is above 40, hence the
    // personal one. Exactly 40 only ties the record and stays personal.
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
        // Map 0 comes up in several cases, so a best left from one of them could decide the next.
        RecordManager::Instance().GetRecords().mapData.clear();
        FinishRun(c.map, c.best, c.t);
        // SetEndPanel takes no argument and shows the map set last, so the id has to come first.
        ui->SetNewMapID(c.map);
        ui->SetEndPanel();
        const float wr = c.map == 0 ? 40.0f : 50.0f;
        EXPECT_EQ(ui->finishTime->text, TextFormat::Time00(c.t));
        EXPECT_EQ(ui->endWorldRecord->text, TextFormat::Time00(wr));
        // This is the stored best and not the run just finished: in the slower case it reads 45.00
        // while the finish time reads 47.50.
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
    // Only map 1 gets a best, so every other map in the table has to show a dash.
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
        // The id is taken over even for 15, which has no picture; only the image is left empty.
        EXPECT_EQ(ui->selectedMapId, c.map);
        EXPECT_EQ(ui->searchMapImage->sprite, c.picture);
        EXPECT_EQ(ui->searchPersonalRecord->text, c.best);
        EXPECT_TRUE(ui->searchPanel->activeSelf());
        EXPECT_FALSE(ui->endPanel->activeSelf());
    }
    // The last case, map 15, is still selected here, and without a best it shows a dash. Map 1 is
    // then selected again for its figures.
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
    // Leaving the end view also brings the grid back, so the screen does not reopen on an old
    // result.
    EXPECT_TRUE(ui->scrollPanel->activeSelf());
    EXPECT_FALSE(ui->endPanel->activeSelf());

    ui->SetSearchPanel(0);
    ui->searchBackButton->Click();
    // The count is unchanged: the search view lies one level below the grid, and only the grid's
    // own back button and the end view lead to the menu.
    EXPECT_EQ(menus, 1);  // back to the grid only
    EXPECT_TRUE(ui->scrollPanel->activeSelf());
    EXPECT_FALSE(ui->searchPanel->activeSelf());

    ui->backButton->Click();
    EXPECT_EQ(menus, 2);
}

TEST_F(WorldRecordUiTest, PlayAgainRepeatsTheLastAttemptedMap) {
    auto* gm = GameManager::Instance.Get();
    int empties = 0;
    // Replaces the fixture's hook to count the requests for no panel, which a starting run has to
    // make exactly once.
    gm->screens.showPanel = [&](PanelType p) {
        if (p == PanelType::Empty) ++empties;
    };
    // Sets the attempted map, which the replay must pick up again without the player choosing a
    // tile.
    ui->SetNewMapID(4);
    FinishRun(4, 60, 61);
    ui->SetEndPanel();
    ui->playAgainButton->Click();
    EXPECT_TRUE(gm->isRecordMode);
    EXPECT_EQ(gm->activePlayerCount, 1);
    EXPECT_EQ(empties, 1);
    EXPECT_EQ(ui->selectedMapId, 4);
}

// The view has no mask: a drag scrolls the grid within its height, tiles past the view are hidden
// and deaf, and the release of a drag starts no run.
TEST_F(WorldRecordUiTest, DraggingScrollsTheGridWithoutStartingARun) {
    Rebuild("_0_1_2_3", {1, 2, 3, 4, 5, 6});
    ASSERT_EQ(ui->items.size(), 5u);
    ui->Show(true);
    Frame();
    auto* grid = ui->gridParent->GetComponent<engine::ui::RectTransform>();
    auto alpha = [](RecordMapItem* t) { return t->gameObject()->GetComponent<engine::ui::CanvasGroup>()->alpha; };
    EXPECT_EQ(grid->anchoredPosition.y, 0);
    EXPECT_EQ(alpha(ui->items[0].Get()), 1);
    // Tiles start 20 down and follow every 440, so the fifth begins at 20 + 4 * 440 = 1780, well
    // below a view 900 high.
    EXPECT_EQ(alpha(ui->items[4].Get()), 0);

    auto* gm = GameManager::Instance.Get();
    gm->screens.showPanel = [](PanelType) {};
    // Pressed on the first tile's break button, dragged far up, released: the button went with the grid.
    auto* button = ui->items[0]->breakButton->gameObject()->GetComponent<engine::ui::RectTransform>();
    // Taken before the drag, because the button moves along with the grid.
    const engine::ui::Rect b = button->rect();
    const float scale = 720.0f / 1080.0f;
    // Rectangles are in canvas units measured from the centre, pointer positions in window pixels.
    // The scale is 720 / 1080 = 2/3, and (640, 360) is the middle of the window.
    engine::Vector2 p{640 + b.center().x * scale, 360 + b.center().y * scale};
    engine::Input::QueuePointerDown(p);
    Frame();
    // Twenty steps of 100 pixels are 2000 pixels, or 3000 canvas units at this scale. That is more
    // than the grid can travel, so the limit is reached. Each move gets its own frame, so it is
    // handled as a drag and not as one jump.
    for (int i = 0; i < 20; ++i) {
        p.y += 100;
        engine::Input::QueuePointerMove(p);
        Frame();
    }
    engine::Input::QueuePointerUp(p);
    Frame(3);
    // As far as the season item below the last tile (20 + 5 tiles and gaps + 200 + 20), within the view's 900.
    EXPECT_FLOAT_EQ(grid->anchoredPosition.y, 20 + 5 * 440 + 200 + 20 - 900);
    // The press began on a break button, so a release treated as a click would have switched
    // record mode on.
    EXPECT_FALSE(gm->isRecordMode);
    // The grid now stands at 2440 - 900 = 1540. The first tile ends at 450 and is out of view,
    // while the fifth covers 1780 to 2210 and lies fully inside it.
    EXPECT_EQ(alpha(ui->items[0].Get()), 0);
    EXPECT_EQ(alpha(ui->items[4].Get()), 1);
    // Being visible is not enough: a tile that was hidden has to accept presses again once it
    // scrolls in.
    EXPECT_TRUE(ui->items[4]->gameObject()->GetComponent<engine::ui::CanvasGroup>()->interactable);

    // Far more than the distance back, so the offset has to stop at 0 and not leave a gap above
    // the first tile.
    ui->ScrollBy(-100000);
    EXPECT_EQ(grid->anchoredPosition.y, 0);
}

}  // namespace
