/*
 * Checks how CoinManager lays coins along paths, recycles them through a pool, credits collected
 * ones to the stored gold and spins the laid ones. Tests start from wiped preferences and a fresh
 * GameManager, then build either the fixture level or a bare manager with one template. They call
 * the manager or its coins and read the result from its two lists, activeCoins and coinPool.
 * LoadLevel or BareManager has to run before the helpers that read manager, since the pointer is
 * null until then.
 */
#include <gtest/gtest.h>

#include <climits>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "GameTestBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Spline.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/GameManager.h"
#include "game/props/Coin.h"
#include "game/props/CoinManager.h"
#include "game/props/CoinPath.h"

using engine::Engine;
using engine::Object;
using engine::Prefs;
using engine::Vector3;

namespace {

class CoinManagerTest : public GameTestBase {
protected:
    void SetUp() override {
        GameTestBase::SetUp();
        // Stored values are wiped before the GameManager exists, so it cannot pick up gold that an
        // earlier test saved.
        Prefs::DeleteAll();
        gm = Engine::CreateObject("gm")->AddComponent<GameManager>();
    }

    // The scene of coin_level.json: the manager with its templates and effects, and a level.
    void LoadLevel() {
        std::ifstream in(std::string(LEAPWAY_SOURCE_DIR) + "/tests/fixtures/coins/coin_level.json");
        std::vector<std::string> errors;
        engine::Scene::LoadJson(engine::Json::parse(in)["objects"], "coin_level.json", nullptr, errors);
        // An ASSERT in a helper returns from the helper only, so the calling test still runs on.
        // The message is built only on failure, so front() is never called on an empty list.
        ASSERT_TRUE(errors.empty()) << errors.front();
        manager = CoinManager::instance.Get();
        ASSERT_NE(manager, nullptr);
    }
    // A bare manager with one template of type 0.
    void BareManager() {
        manager = Engine::CreateObject("coins")->AddComponent<CoinManager>();
        Object* t = Engine::CreateObject("Coin", manager->gameObject());
        Engine::CreateObject("Gold", t);
        // The template is inactive but still counts in CoinObjects, which is why the totals with a
        // bare manager begin at 1.
        t->SetActive(false);
        manager->coinTemplates.push_back(t->AddComponent<Coin>());
    }
    // The spline runs from the origin along x, so a coin's x is also its distance along the path.
    // The default type matches the single template that BareManager makes.
    CoinPath* StraightPath(float length, float spacing, CoinType type = CoinType::type1) {
        Object* o = Engine::CreateObject("path");
        auto* s = o->AddComponent<engine::Spline>();
        s->points = {{0, 0, 0}, {length, 0, 0}};
        auto* p = o->AddComponent<CoinPath>();
        p->coinDisance = spacing;
        p->coinType = type;
        return p;
    }
    // Positions come out in the order of activeCoins, so comparing them checks the laying order as
    // well as the places.
    std::vector<float> LaidX() const {
        std::vector<float> xs;
        for (const auto& c : manager->activeCoins) xs.push_back(c->transform().position().x);
        return xs;
    }
    static Object* ObjectNamed(const std::string& name) {
        // Goes through all objects because BonusGold has to be found while it is still hidden. The
        // first match wins, and an unknown name gives null.
        for (Object* o : Engine::AllObjects())
            if (o->name == name) return o;
        return nullptr;
    }
    // The true argument takes in inactive objects, so the count covers templates and pooled coins
    // as well as laid ones.
    static int CoinObjects() { return static_cast<int>(Engine::FindObjectsOfType<Coin>(true).size()); }
    int Laid(CoinType t) const {
        return static_cast<int>(std::count_if(manager->activeCoins.begin(), manager->activeCoins.end(),
                                              [t](const engine::Handle<Coin>& c) { return c->type == t; }));
    }
    // Every copy is in exactly one of the two lists, active exactly when laid.
    void ExpectListsPartitionTheCoins(size_t copies) const {
        // One set serves both loops: insert reports false for a coin listed twice in one list or
        // present in both. The size check at the end then catches a copy that dropped out of both
        // lists. Templates are in neither list, so they are not part of copies.
        std::set<const Coin*> seen;
        for (const auto& c : manager->activeCoins) {
            EXPECT_TRUE(seen.insert(c.Get()).second);
            EXPECT_TRUE(c->gameObject()->activeSelf());
        }
        for (const auto& c : manager->coinPool) {
            EXPECT_TRUE(seen.insert(c.Get()).second);
            EXPECT_FALSE(c->gameObject()->activeSelf());
        }
        EXPECT_EQ(seen.size(), copies);
    }

    GameManager* gm = nullptr;
    CoinManager* manager = nullptr;
};

void ExpectXs(const std::vector<float>& got, const std::vector<float>& want, const std::string& what) {
    // The size check has to stop the function, since the loop indexes want by the length of got.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-3f) << what << " coin " << i;
}

}  // namespace

TEST_F(CoinManagerTest, CoinsStandFromThePathStartOneEverySpacingAndNeverAtTheEnd) {
    BareManager();
    struct Case {
        float length, spacing;
        std::vector<float> xs;
    };
    // A coin stands at each multiple of the spacing that is less than the length: 10 by 3 gives 0,
    // 3, 6, 9, while 9 by 3 stops at 6 because 9 is the end. A path of length 0 still gets its
    // first coin. The 0.1 row checks that rounding does not let an eleventh coin in near 1.
    const Case cases[] = {
        {10, 3, {0, 3, 6, 9}}, {9, 3, {0, 3, 6}}, {2, 3, {0}}, {0, 3, {0}}, {10, 2.5f, {0, 2.5f, 5, 7.5f}},
        {1, 0.1f, {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f}},
    };
    for (const Case& c : cases) {
        // Without this the coins of the previous row would still be in activeCoins and show up in
        // LaidX.
        manager->PoolAllCoins();
        manager->PlaceCoinsAlongPath(StraightPath(c.length, c.spacing));
        ExpectXs(LaidX(), c.xs, "length " + std::to_string(c.length) + " spacing " + std::to_string(c.spacing));
    }
    // The rows lay 4, 3, 1, 1, 4 and 10 coins, 23 in all, yet only the largest row decides how
    // many copies exist. The extra 1 is the template.
    EXPECT_EQ(CoinObjects(), 1 + 10) << "the pool is used before any new copy";
}

TEST_F(CoinManagerTest, OnlyShownPathsAreLaidAndTheCoinsAreReused) {
    LoadLevel();
    manager->CreateLevelCoins();
    EXPECT_EQ(Laid(CoinType::type1), 5);
    EXPECT_EQ(Laid(CoinType::type2), 3);
    ExpectXs(LaidX(), {50, 52, 54, 56, 58, 50, 53, 56}, "normal gold");
    for (const auto& c : manager->activeCoins) EXPECT_EQ(c->gameObject()->parent(), nullptr) << "copies stand at the root";
    // Eight copies plus the two coins that are in neither list. The same total after each later
    // relaying shows that nothing new was made.
    EXPECT_EQ(CoinObjects(), 2 + 8);
    ExpectListsPartitionTheCoins(8);

    // Again: the same coins, no new copies.
    manager->CreateLevelCoins();
    EXPECT_EQ(CoinObjects(), 2 + 8);
    ExpectListsPartitionTheCoins(8);

    // The bonus path instead: four type-0 coins from the pool, the rest stays pooled.
    ObjectNamed("NormalGold")->SetActive(false);
    ObjectNamed("BonusGold")->SetActive(true);
    manager->CreateLevelCoins();
    EXPECT_EQ(Laid(CoinType::type1), 4);
    EXPECT_EQ(Laid(CoinType::type2), 0);
    // Eight copies less the four laid leaves one of type1 and the three of type2.
    EXPECT_EQ(manager->coinPool.size(), 4u);
    EXPECT_EQ(CoinObjects(), 2 + 8);
    ExpectListsPartitionTheCoins(8);

    // Every gold path hidden: nothing laid, every coin kept in the pool.
    ObjectNamed("BonusGold")->SetActive(false);
    manager->CreateLevelCoins();
    EXPECT_TRUE(manager->activeCoins.empty());
    EXPECT_EQ(manager->coinPool.size(), 8u);
    EXPECT_EQ(CoinObjects(), 2 + 8);
}

TEST_F(CoinManagerTest, ACollectedCoinCountsOnceIntoStoredGoldWithTheEffectsInTurn) {
    LoadLevel();
    std::vector<int> announced;
    // Subscribing before the coins are laid means the later check for exactly one announcement
    // also shows that laying them announces nothing.
    GameManager::GoldCountChanged.Subscribe([&](int g) { announced.push_back(g); });
    manager->CreateLevelCoins();
    Object* fx0 = manager->coinCollectedParticles[0].Get();
    Object* fx1 = manager->coinCollectedParticles[1].Get();

    Coin* first = manager->activeCoins[0].Get();
    first->PoolCoin();
    // The default of -1 makes a missing entry fail the check instead of passing for a stored
    // amount.
    EXPECT_EQ(Prefs::GetInt("PlayerGoldCount", -1), 351);
    EXPECT_EQ(announced, (std::vector<int>{351}));
    EXPECT_EQ(manager->collectedCoinCountInOneLevel, 1);
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_EQ(manager->activeCoins.size(), 7u);
    ExpectListsPartitionTheCoins(8);
    EXPECT_EQ(manager->currentCollectEffect.Get(), fx0);
    EXPECT_TRUE(fx0->activeSelf());
    // The effect plays where the visible coin was (its child sits 0.2 above the coin).
    EXPECT_LT(Vector3::Distance(fx0->transform().position(), {50, 1.2f, 0}), 1e-4f);

    // The same coin handed over again (two contacts in one step): no second gold.
    first->PoolCoin();
    EXPECT_EQ(gm->GoldCount(), 351);
    EXPECT_EQ(manager->collectedCoinCountInOneLevel, 1);

    std::vector<Object*> effects{fx0};
    for (int i = 0; i < 2; ++i) {
        // PoolCoin takes the coin out of activeCoins, so back() is a different coin on each round.
        manager->activeCoins.back()->PoolCoin();
        effects.push_back(manager->currentCollectEffect.Get());
    }
    // The turn wraps after the second effect. That fx1 comes right after fx0 also shows that the
    // repeated handover above did not use up a turn.
    EXPECT_EQ(effects, (std::vector<Object*>{fx0, fx1, fx0}));
    EXPECT_EQ(Prefs::GetInt("PlayerGoldCount", -1), 353);
    EXPECT_EQ(manager->collectedCoinCountInOneLevel, 3);

    // The next countdown lays every coin again and starts the count afresh; gold stays.
    manager->CreateLevelCoins();
    EXPECT_EQ(manager->activeCoins.size(), 8u);
    EXPECT_EQ(manager->collectedCoinCountInOneLevel, 0);
    EXPECT_EQ(gm->GoldCount(), 353);
}

TEST_F(CoinManagerTest, GoldAtTheTopOfItsRangeStaysThere) {
    LoadLevel();
    // One more than INT_MAX would overflow a signed int, so the gold has to stay put while the
    // coin still counts for the level.
    gm->SetGoldCount(INT_MAX);
    manager->CreateLevelCoins();
    manager->activeCoins[0]->PoolCoin();
    EXPECT_EQ(Prefs::GetInt("PlayerGoldCount", -1), INT_MAX);
    EXPECT_EQ(manager->collectedCoinCountInOneLevel, 1);
}

TEST_F(CoinManagerTest, PathsWithBadDataAreSkippedWithALogLine) {
    BareManager();
    engine::LogCapture log;
    manager->PlaceCoinsAlongPath(StraightPath(10, 0));
    manager->PlaceCoinsAlongPath(StraightPath(10, -2));
    EXPECT_EQ(log.Count("not positive"), 2);
    manager->PlaceCoinsAlongPath(StraightPath(10, 2, CoinType::type3));
    // The enum starts at 0, so type3 is logged as 2, and the bare manager has a template for type
    // 0 only.
    EXPECT_EQ(log.Count("no coin template of type 2"), 1);
    CoinPath* noSpline = Engine::CreateObject("bare path")->AddComponent<CoinPath>();
    manager->PlaceCoinsAlongPath(noSpline);
    EXPECT_TRUE(log.Contains("has no spline"));
    EXPECT_TRUE(manager->activeCoins.empty());
    // Only the template exists, so a skipped path leaves no stray copy behind.
    EXPECT_EQ(CoinObjects(), 1);
}

TEST_F(CoinManagerTest, LaidCoinsSpinInStep) {
    LoadLevel();
    manager->CreateLevelCoins();
    for (int i = 0; i < 30; ++i) Engine::RunFrame(1.0f / 60);
    // Thirty frames of 1/60 s are half a second, so 60 degrees means a rate of 120 degrees per
    // second.
    EXPECT_NEAR(manager->spinAngle, 60, 1e-2f);
    for (const auto& c : manager->activeCoins) {
        EXPECT_NEAR(c->GoldTransform()->localEulerAngles().y, 60, 1e-2f);
        EXPECT_NE(c->GoldTransform(), &c->transform()) << "the visible child spins, not the coin";
    }
    // 3.5 turns later the angle has wrapped.
    for (int i = 0; i < 630; ++i) Engine::RunFrame(1.0f / 60);
    // The 630 frames add 1260 degrees to the 60 already there. Unwrapped that would be 1320, and
    // taking off three full turns leaves about 240.
    EXPECT_GE(manager->spinAngle, 0);
    EXPECT_LT(manager->spinAngle, 360);
}
