// The shipped scene reads the store at start: the player's racer takes the character in use.
#include <gtest/gtest.h>

#include "ShippedSceneTest.h"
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
