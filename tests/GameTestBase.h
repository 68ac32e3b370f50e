#pragma once
// The clean slate every game test starts from and leaves behind: no objects, every game static at
// its start-up value, no scripted random draws, no cached prefabs. Fixtures derive from it and add
// their own set-up after calling SetUp.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/common/GameStatics.h"

class GameTestBase : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    // Also on the way out, so a test that does not derive from this base inherits nothing either.
    void TearDown() override { Clean(); }

    static void Frame(int n = 1) { testsupport::Frames(n); }
    // Frames until pred holds (true) or the limit passes (false).
    static bool RunUntil(const std::function<bool()>& pred, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            Frame();
        }
        return pred();
    }
    // Builds a fixture file of tests/fixtures; every object it makes is a root of the scene, and a
    // load error fails the test.
    static std::vector<engine::Object*> LoadFixture(const std::string& rel) { return testsupport::LoadFixture(rel); }

private:
    static void Clean() {
        // Objects first: their OnDestroy may still reach the statics the reset then clears.
        engine::Engine::Reset();
        ResetGameStatics();
        engine::Random::ClearScript();
        engine::Prefab::ClearCache();
    }
};
