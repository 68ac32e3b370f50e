#pragma once
// A clean slate for the race-flow tests: in-memory preferences, no objects, default tuning values.
#include <gtest/gtest.h>

#include "GameTestBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/Prefs.h"
#include "engine/core/Time.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/GameManager.h"

class FlowTest : public GameTestBase {
protected:
    void SetUp() override {
        GameTestBase::SetUp();
        engine::Prefs::DeleteAll();
    }

    static GameManager* NewManager(const char* name = "gm") {
        return engine::Engine::CreateObject(name)->AddComponent<GameManager>();
    }
    // n dummy level templates: the map list only counts them.
    static std::vector<engine::PrefabRef> Levels(int n) {
        std::vector<engine::PrefabRef> out;
        for (int i = 1; i <= n; ++i) out.push_back({"levels/map" + std::to_string(i) + ".json"});
        return out;
    }
};
