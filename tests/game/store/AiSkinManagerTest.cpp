// The computer racers' looks on a scripted random source.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/racers/AiSkinManager.h"

using engine::Random;

TEST(AiSkinManagerTest, TheSeasonDrawFollowsTheSeasonsChance) {
    struct Case {
        int season, draw;
        bool success;
    };
    const Case cases[] = {{1, 0, true}, {1, 1, false}, {2, 0, true}, {3, 10, true}, {3, 11, false},
                          {4, 15, true}, {5, 20, true}, {5, 21, false}, {6, 25, true}, {9, 25, true}, {9, 26, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.season) + " draw " + std::to_string(c.draw));
        Random::ClearScript();
        Random::ScriptInts({c.draw});
        EXPECT_EQ(AiSkinManager::SeasonDraw(c.season), c.success);
    }
    Random::ClearScript();
}

TEST(AiSkinManagerTest, EveryRacerWearsADifferentTextureNeverTheShirtAndShortListsEnd) {
    Random::Seed(11);
    for (int trial = 0; trial < 200; ++trial) {
        // The shirt is among the colours and there is exactly one more colour than racers.
        std::vector<int> looks = AiSkinManager::PickAiTextures(3, 2, {0, 1, 2, 3}, {10, 11, 12, 13}, 1 + trial % 8);
        ASSERT_EQ(looks.size(), 3u);
        std::set<int> distinct(looks.begin(), looks.end());
        EXPECT_EQ(distinct.size(), 3u);
        EXPECT_EQ(distinct.count(2), 0u);
    }
    // Too few textures in all: the draw ends, with one log line.
    engine::LogCapture log;
    std::vector<int> looks = AiSkinManager::PickAiTextures(3, 0, {0, 1}, {}, 1);
    EXPECT_EQ(looks, (std::vector<int>{1, -1, -1}));
    EXPECT_EQ(log.Count("too few textures"), 1);
}

TEST(AiSkinManagerTest, SkinsComeWithTheSeasonDraw) {
    Random::ClearScript();
    // Season 6: draws 25 (skin) and 26 (colour), each followed by the pick among what is left.
    Random::ScriptInts({25, 0, 26, 0});
    EXPECT_EQ(AiSkinManager::PickAiTextures(2, -1, {0, 1}, {10, 11}, 6), (std::vector<int>{10, 0}));
    Random::ClearScript();
}
