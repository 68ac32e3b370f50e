// The shipped scene reads the store at start: the player's racer takes the character in use.
#include <gtest/gtest.h>

#include <set>

#include "ShippedSceneTest.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/services/Prefs.h"
#include "game/flow/GameManager.h"
#include "game/racers/Controller.h"
#include "game/racers/StoreManager.h"

using StoreSceneTest = ShippedSceneTest;

TEST_F(StoreSceneTest, ThePlayersRacerRunsWithTheCharacterInUse) {
    engine::Prefs::SetString("PurchasedStoreItems_Character", "_2_");
    engine::Prefs::SetInt("StoreItemInUse_Character", 2);
    LoadMain();
    StoreManager* store = StoreManager::Instance.Get();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->CharacterInUse, 2);
    GameManager* gm = GameManager::Instance.Get();
    ASSERT_NE(gm, nullptr);
    int players = 0;
    for (auto& racer : gm->GetAllPlayers()) {
        Controller* c = racer.Get();
        if (!c || c->isAIPlayer) continue;
        ++players;
        EXPECT_EQ(c->activeCharacterTypeId, 2);
    }
    EXPECT_EQ(players, 1);
}

TEST_F(StoreSceneTest, EachSearchDressesThePlayerInTheShirtAndTheOthersInTexturesOfTheirOwn) {
    engine::Prefs::SetString("PurchasedStoreItems_Tshirt", "_3_");
    engine::Prefs::SetInt("StoreItemInUse_Tshirt", 3);
    engine::Prefs::SetInt("CurrentSeason", 7);  // late seasons: skins as well as colours
    LoadMain();
    GameManager* gm = GameManager::Instance.Get();
    ASSERT_NE(gm, nullptr);
    std::set<std::string> seen;
    for (int search = 0; search < 6; ++search) {
        SCOPED_TRACE("search " + std::to_string(search));
        // A search for opponents (a bonus race, which starts none, may be due in this season).
        GameManager::StartSearchingEvent.Invoke();
        Frame(2);
        EXPECT_EQ(engine::MaterialLibrary::Get("char0")->mainTexture, "shirt_tex3");
        std::set<std::string> looks;
        for (const char* m : {"ai0", "ai1", "ai2", "ai3"}) {
            const std::string tex = engine::MaterialLibrary::Get(m)->mainTexture;
            EXPECT_FALSE(tex.empty()) << m;
            EXPECT_NE(tex, "shirt_tex3") << m;
            looks.insert(tex);
            seen.insert(tex);
        }
        EXPECT_EQ(looks.size(), 4u);
    }
    // The looks are drawn again at every search, not fixed once.
    EXPECT_GT(seen.size(), 6u);
}
