// The store's stored values: buying, the owned-items run, the item in use, damaged values, and a
// purchase cut short by a kill.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "TestSupport.h"
#include "engine/core/Log.h"
#include "engine/services/Prefs.h"
#include "game/racers/StoreManager.h"

using engine::Prefs;

namespace {

// Two defaults on shirts, listed out of price order, so ordering and DefaultItemId show.
constexpr const char* kCatalog = R"({"items": {
  "Tshirt": [{"id": 5, "price": 300}, {"id": 0, "price": 0, "default": true}, {"id": 1, "price": 100},
             {"id": 11, "price": 100}, {"id": 9, "price": 0, "default": true, "payload": 4}],
  "Animation": [{"id": 0, "price": 0, "default": true}, {"id": 2, "price": 350, "payload": 7}],
  "Character": [{"id": 0, "price": 0, "default": true}, {"id": 3, "price": 1500}]}})";

// A catalogue that fails to parse is recorded as a failure, yet the caller still gets an array of
// empty kinds, so the test goes on without reading an empty optional.
std::array<ItemTypeData, kItemTypeCount> Catalog(const char* text = kCatalog) {
    auto c = ParseStoreCatalog(text);
    EXPECT_TRUE(c.has_value());
    return c.value_or(std::array<ItemTypeData, kItemTypeCount>{});
}

// Every test gets its own fixture object, and with it its own directory and prefs file, so stored
// values cannot pass from one test to the next.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { Prefs::Open(dir.path / "prefs.sqlite3"); }
    void TearDown() override { Prefs::Close(); }
    // Plays the part of a restart: the same path is closed and opened again, so the reads that
    // follow go through a fresh opening of the file.
    void Reopen() {
        Prefs::Close();
        Prefs::Open(dir.path / "prefs.sqlite3");
    }
    testsupport::TempDir dir{"store"};
};

std::vector<int> Ids(const ItemTypeData& d) {
    std::vector<int> ids;
    for (const StoreItem& i : d.Items) ids.push_back(i.itemId);
    return ids;
}

}  // namespace

// Each id carries its own pair of underscores, so 3 and 12 make "_3__12_" with two in the middle.
// In "_3_12_" the first token uses up the underscore that 12 would need, which leaves only 3 and
// sets the damage mark.
TEST(StoreTokens, RunsDecodeToWholeIdsAndDamageIsMarkedButValidTokensKept) {
    struct Case {
        std::string run;
        std::vector<int> ids;
        bool damaged;
    };
    const Case cases[] = {
        {"", {}, false},
        {"_3__12_", {3, 12}, false},
        {"_11_", {11}, false},
        {"_0_", {0}, false},
        {"_3_12_", {3}, true},         // the second token lost its opening underscore
        {"_3__12", {3}, true},         // cut off before the closing underscore
        {"garbage_4_", {4}, true},
        {"_4__4_", {4}, true},         // a repeated id
        {"_-2__5_", {5}, true},
        {"_03_", {}, true},            // not the token of 3
        {"_99999999999_", {}, true},   // no int
        {"__", {}, true},
        {"_2_\xff\xfe", {2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        OwnedTokens t = DecodeOwnedTokens(c.run);
        EXPECT_EQ(t.ids, c.ids);
        EXPECT_EQ(t.damaged, c.damaged);
        // Only an undamaged run has to encode back to the same text. A damaged one cannot:
        // "_3__12" decodes to 3 alone, which would encode as "_3_".
        if (!c.damaged) {
            EXPECT_EQ(EncodeOwnedTokens(t.ids), c.run);
        }
    }
}

// The defaults 0 and 9 lead, then the owned 5 although it costs 300, then 1 and 11 at 100 each.
// Both 0 and 9 are marked default, and the one listed later, 9, is the one in use when nothing is
// stored.
TEST_F(StoreTest, TilesOrderDefaultFirstThenOwnedThenUnownedByPriceAndTheLastDefaultIsInUse) {
    Prefs::SetString("PurchasedStoreItems_Tshirt", "_5_");
    StoreManager store;
    store.InitializeStore(Catalog());
    EXPECT_EQ(Ids(store.TypeData(ItemType::Tshirt)), (std::vector<int>{0, 9, 5, 1, 11}));
    EXPECT_EQ(store.TypeData(ItemType::Tshirt).DefaultItemId, 9);
    EXPECT_EQ(store.ItemIdInUse(ItemType::Tshirt), 9);
    // The accessor gives the item's payload, 4 for shirt 9, and not its id.
    EXPECT_EQ(store.TshirtInUse, 4);
    // Owning 11 does not own 1.
    Prefs::SetString("PurchasedStoreItems_Tshirt", "_11_");
    // Initialising the same store again must take up the changed run. The token "_11_" contains
    // the digit 1, so a search for the bare number would wrongly report shirt 1 as owned.
    store.InitializeStore(Catalog());
    EXPECT_TRUE(store.IsItemPurchased(*store.GetItemWithData(ItemType::Tshirt, 11)));
    EXPECT_FALSE(store.IsItemPurchased(*store.GetItemWithData(ItemType::Tshirt, 1)));
}

// A purchase also puts the item in use, while a refused one leaves gold, run and item in use as
// they were. Shirt 5 bought with 1000 gold leaves 700, and its token goes to the end of the run,
// "_11__5_". Free defaults count as owned without being written there.
TEST_F(StoreTest, BuyingOverPriceGoldAndOwnership) {
    struct Case {
        ItemType type;
        int id;
        int gold;
        std::string ownedBefore;
        StoreManager::BuyResult result;
        int goldAfter;
        std::string ownedAfter;
        int inUseAfter;
    };
    using R = StoreManager::BuyResult;
    const Case cases[] = {
        {ItemType::Tshirt, 1, 100, "", R::Bought, 0, "_1_", 1},          // gold equal to the price
        {ItemType::Tshirt, 1, 99, "", R::NotEnoughGold, 99, "", 9},
        {ItemType::Tshirt, 5, 1000, "_11_", R::Bought, 700, "_11__5_", 5},
        {ItemType::Tshirt, 11, 1000, "_11_", R::AlreadyOwned, 1000, "_11_", 9},  // never charged twice
        {ItemType::Tshirt, 0, 1000, "", R::AlreadyOwned, 1000, "", 9},     // the free default
        {ItemType::Animation, 2, 350, "", R::Bought, 0, "_2_", 2},
        {ItemType::Character, 3, 1499, "", R::NotEnoughGold, 1499, "", 0},
        {ItemType::Character, 4, 5000, "", R::UnknownItem, 5000, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ItemTypeName(c.type)) + " " + std::to_string(c.id) + " with gold " + std::to_string(c.gold));
        // The cases share one file, so the gold, run and item in use left by the case before must
        // go first.
        Prefs::DeleteAll();
        Prefs::SetInt("PlayerGoldCount", c.gold);
        const std::string runKey = PrefKeys::PurchasedStoreItemsKey(c.type);
        if (!c.ownedBefore.empty()) Prefs::SetString(runKey, c.ownedBefore);
        StoreManager store;
        store.InitializeStore(Catalog());
        EXPECT_EQ(store.PurchaseItem(c.type, c.id), c.result);
        // What was stored survives a restart.
        Reopen();
        // The fallback of -1 tells a missing value from a purse that was truly spent down to 0.
        EXPECT_EQ(Prefs::GetInt("PlayerGoldCount", -1), c.goldAfter);
        EXPECT_EQ(Prefs::GetString(runKey, ""), c.ownedAfter);
        // A second manager has only the reopened prefs to start from, so the item in use must have
        // been stored and not just remembered by the first.
        StoreManager again;
        again.InitializeStore(Catalog());
        EXPECT_EQ(again.ItemIdInUse(c.type), c.inUseAfter);
    }
}

TEST_F(StoreTest, OnlyOwnedItemsGoInUseAndTheAccessorsFollow) {
    Prefs::SetString("PurchasedStoreItems_Animation", "_2_");
    StoreManager store;
    store.InitializeStore(Catalog());
    // Shirt 5 exists but is not owned and 42 is not in the catalogue; both are refused and the
    // default 9 stays in use.
    EXPECT_FALSE(store.SetItemInUse(ItemType::Tshirt, 5));
    EXPECT_FALSE(store.SetItemInUse(ItemType::Tshirt, 42));
    EXPECT_EQ(store.ItemIdInUse(ItemType::Tshirt), 9);
    EXPECT_TRUE(store.SetItemInUse(ItemType::Tshirt, 0));
    EXPECT_TRUE(store.SetItemInUse(ItemType::Animation, 2));
    EXPECT_EQ(store.AnimationInUse, 7);
    EXPECT_EQ(store.TshirtInUse, 0);
    // Item 0 is a valid choice, so the fallback is -1: reading 0 shows that the choice was
    // written.
    EXPECT_EQ(Prefs::GetInt("StoreItemInUse_Tshirt", -1), 0);
    EXPECT_EQ(Prefs::GetInt("StoreItemInUse_Animation", -1), 2);
}

// The shirt run holds two faults, the stray "x" and the id 77 that no shirt has, but they share
// one log line. Shirts 5 and 1 survive, so the stored choice of shirt 1 still stands.
TEST_F(StoreTest, DamagedStoredValuesReadAsDefaultsWithOneLineEachKeepingWhatIsValid) {
    Prefs::SetString("PurchasedStoreItems_Tshirt", "_5_x_77__1_");  // stray text and an unknown id
    Prefs::SetInt("StoreItemInUse_Tshirt", 1);                      // owned: kept
    Prefs::SetInt("StoreItemInUse_Animation", 2);                   // not owned
    Prefs::SetInt("StoreItemInUse_Character", 8);                   // no such item
    engine::LogCapture log;
    StoreManager store;
    store.InitializeStore(Catalog());
    EXPECT_EQ(log.Count("\"PurchasedStoreItems_Tshirt\""), 1);
    EXPECT_EQ(log.Count("\"StoreItemInUse_Animation\""), 1);
    EXPECT_EQ(log.Count("\"StoreItemInUse_Character\""), 1);
    EXPECT_EQ(log.Lines().size(), 3u);
    EXPECT_TRUE(store.IsItemPurchased(*store.GetItemWithData(ItemType::Tshirt, 5)));
    EXPECT_TRUE(store.IsItemPurchased(*store.GetItemWithData(ItemType::Tshirt, 1)));
    EXPECT_EQ(store.ItemIdInUse(ItemType::Tshirt), 1);
    EXPECT_EQ(store.ItemIdInUse(ItemType::Animation), 0);
    EXPECT_EQ(store.ItemIdInUse(ItemType::Character), 0);
    // The next purchase writes the run back clean.
    Prefs::SetInt("PlayerGoldCount", 100);
    EXPECT_EQ(store.PurchaseItem(ItemType::Tshirt, 11), StoreManager::BuyResult::Bought);
    EXPECT_EQ(Prefs::GetString("PurchasedStoreItems_Tshirt", ""), "_5__1__11_");
}

TEST(StoreData, ShippedItemsHaveOneFreeDefaultPerKindAndAPictureEach) {
    std::ifstream in(std::string(LEAPWAY_SOURCE_DIR) + "/assets/data/store.json");
    std::stringstream text;
    text << in.rdbuf();
    auto catalog = ParseStoreCatalog(text.str());
    ASSERT_TRUE(catalog);
    // Indexed in the same order as the parsed kinds; adding or removing a shipped item means
    // changing its number here.
    const size_t counts[] = {8, 5, 4};
    for (int k = 0; k < kItemTypeCount; ++k) {
        const ItemTypeData& d = (*catalog)[k];
        EXPECT_EQ(d.Items.size(), counts[k]);
        int defaults = 0;
        for (const StoreItem& i : d.Items) {
            defaults += i.defaultItem;
            EXPECT_TRUE(std::filesystem::exists(std::string(LEAPWAY_SOURCE_DIR) + "/assets/sprites/" + i.picture + ".svg"))
                << i.picture;
            // Checks both directions: a default with a price fails, and so does a free item that
            // is not a default.
            EXPECT_EQ(i.defaultItem, i.price == 0);
        }
        EXPECT_EQ(defaults, 1);
    }
}

// A buyer killed at random moments, over and over on one file: gold plus the prices of what is owned
// stays what it started at, so no kill ever leaves gold spent without the item owned.
TEST_F(StoreTest, APurchaseCutShortByAKillNeverLeavesGoldSpentWithoutTheItem) {
    // No prefs file may be open across the fork below, since an SQLite connection must not be
    // carried into a child process. The parent therefore opens the file only between children.
    Prefs::Close();
    const auto file = dir.path / "kill.sqlite3";
    // Far more than the 2350 the whole catalogue costs, so a purchase here cannot fail for lack of
    // gold.
    constexpr int kPurse = 1'000'000;
    const auto catalog = Catalog();
    auto spent = [&](const StoreManager& s) {
        int total = 0;
        for (const ItemTypeData& d : catalog)
            for (const StoreItem& i : d.Items)
                if (s.IsItemPurchased(i)) total += i.price;
        return total;
    };
    Prefs::Open(file);
    Prefs::SetInt("PlayerGoldCount", kPurse);
    Prefs::Close();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> killAfterUs(200, 20'000);
    int bought = 0;
    // The file is not reset between trials: each child carries on from whatever the last kill
    // left.
    for (int trial = 0; trial < 30; ++trial) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child stays in its loop until the signal ends it, so it does not return into the
        // test framework and run the remaining tests a second time.
        if (pid == 0) {
            engine::Log::SetSink([](const engine::LogLine&) {});
            Prefs::Open(file);
            for (;;) {
                StoreManager s;
                s.InitializeStore(catalog);
                bool any = false;
                // Once one purchase succeeds, the flag stops further attempts in this pass, so
                // each pass buys at most one item and the next starts from a new manager.
                for (const ItemTypeData& d : catalog)
                    for (const StoreItem& i : d.Items)
                        if (!any && s.PurchaseItem(d.type, i.itemId) == StoreManager::BuyResult::Bought) any = true;
                // Were the purse refilled in a write of its own, a kill right after it would leave
                // 1,000,000 gold beside 2350 worth of owned items, and the sum checked below would
                // be wrong.
                if (!any)  // all owned: start over with a full purse, as one write too
                    Prefs::SetAll({{"PlayerGoldCount", kPurse},
                                   {"PurchasedStoreItems_Tshirt", std::string()},
                                   {"PurchasedStoreItems_Animation", std::string()},
                                   {"PurchasedStoreItems_Character", std::string()}});
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs(random)));
        kill(pid, SIGKILL);
        int status = 0;
        // Waits until the child is really gone before the parent opens the same file; it also
        // reaps the process.
        waitpid(pid, &status, 0);
        Prefs::Open(file);
        StoreManager s;
        s.InitializeStore(catalog);
        bought += spent(s) > 0;
        // With only shirt 5 owned, for example, 999,700 gold plus its price of 300 gives the purse
        // again. Gold taken without the item makes the sum too small, an item without payment too
        // large.
        EXPECT_EQ(s.Gold() + spent(s), kPurse) << "trial " << trial;
        Prefs::Close();
    }
    // If every kill came before the first purchase, the sum would hold without proving anything,
    // so more than 10 of the 30 trials must find something owned.
    EXPECT_GT(bought, 10) << "most kills must land after purchases began";
}
