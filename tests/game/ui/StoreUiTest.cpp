// The store screen in the shipped scene: opened from the main menu, tiles bought, put in use, refused
// when too dear, the tabs, and the preview figure.
#include <gtest/gtest.h>

#include "ShippedSceneTest.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/AdNetworks.h"
#include "game/ads/AdsTestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/render/FigureRenderer.h"
#include "engine/services/Prefs.h"
#include "game/flow/GameManager.h"
#include "game/racers/StoreManager.h"
#include "game/ui/MainMenuUi.h"
#include "game/ui/StoreUi.h"

using namespace GameUI;
using State = StoreItemTile::State;

namespace {

class StoreUiTest : public ShippedSceneTest {
protected:
    // Stores the gold before the scene loads, then opens the store through the menu's own button.
    // ASSERT macros can't be used in a function that returns a value, so failures are EXPECTs plus
    // a null return, which the caller must check.
    StoreUi* Open(int gold) {
        engine::Prefs::SetInt("PlayerGoldCount", gold);
        UiManagerNew* ui = LoadMain();
        EXPECT_NE(ui, nullptr);
        MainMenuUi* menu = ui ? ui->mainMenuUi.Get() : nullptr;
        EXPECT_NE(menu, nullptr);
        if (!menu || !menu->openStoreButton.Get()) return nullptr;
        EXPECT_TRUE(menu->openStoreButton->gameObject()->activeInHierarchy());
        menu->openStoreButton->Click();
        Frame(2);
        return StoreUi::Instance.Get();
    }
    // The tabs share one list of tiles, and those a tab does not need are inactive, so the active
    // ones are counted and not the size of the list.
    static int Shown(StoreUi* s) {
        int n = 0;
        for (auto& t : s->tiles) n += t->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }
    // Presses the tile by item id, not by its place in the grid, and lets one frame run. A failed
    // ASSERT here leaves only this helper; the calling test goes on.
    static void Press(StoreUi* s, int itemId) {
        StoreItemTile* t = s->TileFor(itemId);
        ASSERT_NE(t, nullptr) << itemId;
        t->button->Click();
        Frame();
    }
};

// The main panel and the store swap places: opening hides one and shows the other, and the preview
// stand, an object checked on its own, must come and go with the store.
TEST_F(StoreUiTest, TheMenuOpensAndTheBackButtonClosesTheStore) {
    StoreUi* s = Open(350);
    ASSERT_NE(s, nullptr);
    MainMenuUi* menu = UiManagerNew::Instance->mainMenuUi.Get();
    EXPECT_TRUE(s->gameObject()->activeInHierarchy());
    EXPECT_FALSE(menu->mainPanel->activeSelf());
    EXPECT_TRUE(s->previewStand->activeSelf());
    EXPECT_EQ(s->CurrentTab(), ItemType::Tshirt);
    EXPECT_EQ(Shown(s), 8);
    EXPECT_EQ(s->goldText->text, "350");
    // The default shirt is owned and worn from the start.
    EXPECT_EQ(s->TileFor(0)->state, State::InUse);
    menu->closeStoreButton->Click();
    Frame();
    EXPECT_FALSE(s->gameObject()->activeSelf());
    EXPECT_FALSE(s->previewStand->activeSelf());
    EXPECT_TRUE(menu->mainPanel->activeSelf());
}

// A tile press over gold × price × ownership: what is spent, owned and worn, and how the tile shows.
TEST_F(StoreUiTest, ATilePressBuysWhatItCanAffordAndWearsWhatIsOwned) {
    // In the first two rows shirt 2 costs 150, so 350 gold leaves 200 and 150 leaves 0, which
    // shows that a price equal to the gold is still affordable. In the third, shirt 7 costs more
    // than 350 and nothing is spent.
    struct Case {
        const char* name;
        int gold;
        const char* ownedRun;  // stored shirts before
        int itemId;            // shirt pressed (prices 100, 150, ..., 500)
        int goldAfter;
        State before, after;
    } cases[] = {
        {"affordable", 350, "", 2, 200, State::Buyable, State::InUse},
        {"exactly the price", 150, "", 2, 0, State::Buyable, State::InUse},
        {"too dear", 350, "", 7, 350, State::Locked, State::Locked},
        {"no gold", 0, "", 1, 0, State::Locked, State::Locked},
        {"owned, not in use: never charged", 50, "_0__3_", 3, 50, State::Owned, State::InUse},
        {"in use: pressed again", 500, "_0__4_", 0, 500, State::InUse, State::InUse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a fresh scene and an empty store.
        TearDown();
        // The framework has already run SetUp once before the body and runs TearDown once after
        // it, so tearing down first and setting up again keeps the calls paired in each round.
        SetUp();
        // An empty run leaves the key unwritten, so the store starts from its own default and not
        // from a stored empty list.
        if (*c.ownedRun) engine::Prefs::SetString("PurchasedStoreItems_Tshirt", c.ownedRun);
        StoreUi* s = Open(c.gold);
        ASSERT_NE(s, nullptr);
        StoreManager* store = StoreManager::Instance.Get();
        // The state before the press has to hold first, or the checks after it would say nothing
        // about the press.
        ASSERT_EQ(s->TileFor(c.itemId)->state, c.before);
        EXPECT_EQ(s->TileFor(c.itemId)->lockIcon->activeSelf(), c.before == State::Locked);
        Press(s, c.itemId);
        EXPECT_EQ(s->TileFor(c.itemId)->state, c.after);
        // The fallback of -1 tells a missing key from a real balance of 0, which two of the cases
        // expect.
        EXPECT_EQ(engine::Prefs::GetInt("PlayerGoldCount", -1), c.goldAfter);
        EXPECT_EQ(s->goldText->text, std::to_string(c.goldAfter));
        // Ownership is asked of the store itself, not read off the tile. Every case but the locked
        // ones ends with the shirt owned, either bought by this press or owned before it.
        const bool ownsIt = store->IsItemPurchased(*store->GetItemWithData(ItemType::Tshirt, c.itemId));
        EXPECT_EQ(ownsIt, c.after != State::Locked);
        if (c.after == State::InUse) {
            EXPECT_EQ(engine::Prefs::GetInt("StoreItemInUse_Tshirt", -1), c.itemId);
            EXPECT_FALSE(s->TileFor(c.itemId)->priceGroup->activeSelf());
            EXPECT_TRUE(s->TileFor(c.itemId)->inUseMark->activeSelf());
        }
        // The pressed shirt is on the preview figure, bought or not.
        EXPECT_EQ(s->PreviewShirt(), c.itemId);
    }
}

TEST_F(StoreUiTest, TabsShowTheirKindsTilesAndTheInUseMarkFollowsTheStore) {
    // Stored before Open loads the scene. Character 0 is in use and 1 is merely owned, which gives
    // the marks below two different states to swap.
    engine::Prefs::SetString("PurchasedStoreItems_Character", "_0__1_");
    StoreUi* s = Open(900);
    ASSERT_NE(s, nullptr);
    struct Tab {
        ItemType type;
        int tiles;
        const char* firstPicture;
    } tabs[] = {{ItemType::Animation, 5, "store_dance0"}, {ItemType::Character, 4, "store_character0"},
                {ItemType::Tshirt, 8, "store_shirt0"}};
    // The store opens on the shirts, so that tab comes last: each click then really changes the
    // tab, and the shirts are reached by coming back to them.
    for (const Tab& t : tabs) {
        // The tab buttons are indexed by the value of ItemType, so the order of the buttons in the
        // scene must match the enum.
        s->tabButtons[static_cast<size_t>(t.type)]->Click();
        Frame();
        EXPECT_EQ(s->CurrentTab(), t.type);
        EXPECT_EQ(Shown(s), t.tiles);
        EXPECT_EQ(s->tiles[0]->picture->sprite, t.firstPicture);
        // Checks every button, not just the pressed one, so a tab that keeps its selected sprite
        // after another is chosen is caught.
        for (size_t k = 0; k < s->tabButtons.size(); ++k)
            EXPECT_EQ(s->tabButtons[k]->gameObject()->GetComponent<engine::ui::Image>()->sprite,
                      k == static_cast<size_t>(t.type) ? s->selectedTabSprite : s->tabSprite);
    }
    s->SelectTab(ItemType::Character);
    Frame();
    EXPECT_EQ(s->TileFor(0)->state, State::InUse);
    EXPECT_EQ(s->TileFor(1)->state, State::Owned);
    EXPECT_EQ(s->TileFor(3)->state, State::Locked);  // 1500 gold
    // Put in use from outside the screen: the marks follow on the next frame.
    ASSERT_TRUE(StoreManager::Instance->SetItemInUse(ItemType::Character, 1));
    // The tiles catch up during a frame, not inside SetItemInUse, so the states can be read only
    // after this one.
    Frame();
    EXPECT_EQ(s->TileFor(0)->state, State::Owned);
    EXPECT_EQ(s->TileFor(1)->state, State::InUse);
    EXPECT_EQ(s->TileFor(0)->stateText->text, "Use");
    EXPECT_EQ(s->TileFor(1)->stateText->text, "In use");
    EXPECT_EQ(s->TileFor(3)->stateText->text, "");
    // An unowned item cannot be put in use, and the mark stays.
    EXPECT_FALSE(StoreManager::Instance->SetItemInUse(ItemType::Character, 2));
    Frame();
    EXPECT_EQ(s->TileFor(1)->state, State::InUse);
    // With 900 gold character 2 is within reach, so it stays buyable: the refused call neither
    // gave it away nor changed its tile.
    EXPECT_EQ(s->TileFor(2)->state, State::Buyable);
}

TEST_F(StoreUiTest, ADanceTilePlaysItsDanceOnTheFigureOfTheCharacterInUse) {
    engine::Prefs::SetString("PurchasedStoreItems_Character", "_0__2_");
    // Character 2 is both owned and in use before the scene loads, so the figure expected on the
    // stand is not the default one.
    engine::Prefs::SetInt("StoreItemInUse_Character", 2);
    StoreUi* s = Open(400);
    ASSERT_NE(s, nullptr);
    int shown = 0;
    CharacterBase* figure = nullptr;
    for (auto& f : s->previewFigures)
        if (f->gameObject()->activeSelf()) ++shown, figure = f.Get();
    // Exactly one figure may be active. Zero would also leave the pointer null, so this must stay
    // an ASSERT ahead of the first use of it.
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(figure->id, 2);
    engine::Animator* anim = figure->gameObject()->GetComponent<engine::Animator>();
    EXPECT_FALSE(anim->Machine().IsInState("Dance Tree"));
    s->SelectTab(ItemType::Animation);
    Press(s, 1);  // 200 gold: bought and previewed
    // Twenty frames give the animator time to move into the dance before its state and pose are
    // read; the same wait follows the shirt press below.
    Frame(20);
    EXPECT_TRUE(anim->Machine().IsInState("Dance Tree"));
    EXPECT_EQ(anim->Pose().variant, 1);
    EXPECT_EQ(s->PreviewDance(), 1);
    // A shirt tile takes the figure out of the dance and into the shirt's texture.
    s->SelectTab(ItemType::Tshirt);
    // The dance took 200 of the 400 gold, so the 150 for shirt 2 can still be paid.
    Press(s, 2);
    Frame(20);
    EXPECT_FALSE(anim->Machine().IsInState("Dance Tree"));
    auto* fr = figure->gameObject()->GetComponentInChildren<engine::FigureRenderer>(true);
    // The shirt is looked up by the id the third tile carries, so the expected texture comes from
    // the store's data and is not written out here.
    const StoreItem* shirt = StoreManager::Instance->GetItemWithData(ItemType::Tshirt, s->tiles[2]->itemId);
    ASSERT_NE(shirt, nullptr);
    EXPECT_FALSE(shirt->texture.empty());
    EXPECT_EQ(fr->shirtTexture, shirt->texture);
}

}  // namespace

namespace {

// Free gold: offered on opening only when a video is ready; paid only for a video watched to the end.
TEST_F(StoreUiTest, FreeGoldComesWithAWatchedVideoOnly) {
    struct Case {
        const char* what;
        bool ready, watched;
        int gold;
    } cases[] = {{"no video ready: no button", false, false, 100},
                 {"watched to the end: +75", true, true, 175},
                 {"screen taken away unwatched: nothing", true, false, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine::Reset();
        // Clears what the case before stored, such as the 175 gold of a watched video, so each
        // case starts with the 100 that Open writes.
        engine::Prefs::DeleteAll();
        adstest::Networks(c.ready ? engine::Json::object() : adstest::NoFill());
        adstest::SwitchedOn();
        engine::LogCapture log;
        StoreUi* s = Open(100);
        ASSERT_NE(s, nullptr);
        // Waits for the video, because the first opening may come before it has loaded. In the
        // case with no video the condition holds at once and nothing is waited for.
        ASSERT_TRUE(adstest::FramesUntil([&] { return !c.ready || AdsMediationController::instance->isRewardedVideoReady(); }));
        // The button's offer is judged on opening.
        UiManagerNew::Instance->mainMenuUi->closeStoreButton->Click();
        Frame(2);
        // This second opening is the one tested: by now the video is ready, or known to be absent,
        // so the button's visibility must equal c.ready.
        UiManagerNew::Instance->mainMenuUi->openStoreButton->Click();
        Frame(2);
        engine::ui::Button* free = s->coinRewardButton.Get();
        ASSERT_NE(free, nullptr);
        EXPECT_EQ(free->gameObject()->activeInHierarchy(), c.ready);
        if (c.ready) {
            free->Click();
            if (c.watched) {
                EXPECT_TRUE(adstest::WatchToEnd());
            } else {
                // The click does not promise a screen in the same frame, so the test waits until
                // there is one to destroy.
                ASSERT_TRUE(adstest::FramesUntil([] { return engine::ads::AdScreen::Current() != nullptr; }));
                engine::ads::AdScreen::DestroyScreen();
                Frame(5);
            }
        }
        Frame(2);
        EXPECT_EQ(engine::Prefs::GetInt("PlayerGoldCount"), c.gold);
        // The completion event is logged once with the payment and not at all without it: 175 gold
        // expects one entry, 100 expects none.
        EXPECT_EQ(log.Count("Analytic FreeGoldButtonCompleted"), c.gold > 100 ? 1 : 0);
        // Puts the service settings back so that this case's ad setup does not carry over into the
        // next one.
        engine::ServiceSettings::Reset();
    }
}

}  // namespace
