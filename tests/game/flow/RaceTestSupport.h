/*
 * Gives race tests a private asset root made of symbolic links, so a fixture level can sit beside
 * the real ones without touching the source tree. SetUp resets the game, clears the preferences
 * and seeds the generator before it points the engine at that root. Tests then load a scene and
 * reach its objects through Flow and Racer.
 */
#pragma once
// Whole races in the test process: an assets folder that is the real one plus the race fixture as
// its level (levels/race.json), the race scene of tests/fixtures/race, and a 60 Hz frame driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "GameTestBase.h"
#include "TestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/services/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Tween.h"
#include "game/ads/AdsMediationController.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/GameManager.h"
#include "game/progress/RecordManager.h"
#include "game/progress/SeasonProgress.h"
#include "game/racers/Controller.h"

namespace racetest {

inline std::filesystem::path SourceDir() { return LEAPWAY_SOURCE_DIR; }

// A file that cannot be opened yields an empty string, not an error.
inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The real assets with the race fixture added as levels/race.json (links, nothing copied).
inline void MakeAssets(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    auto link = [](const fs::path& from, const fs::path& to) {
        std::error_code ec;
        // SetUp may run several times on one fixture and its one folder, and create_symlink throws
        // when the target exists. symlink_status looks at the link itself, so even a dangling link
        // counts as present.
        if (!fs::exists(fs::symlink_status(to, ec))) fs::create_symlink(from, to);
    };
    fs::create_directories(root / "levels");
    for (const auto& e : fs::directory_iterator(SourceDir() / "assets")) {
        // The levels folder is created as a real directory and filled link by link; linking it
        // whole would put race.json into the source assets.
        if (e.path().filename() == "levels" || e.path().filename() == "scenes") continue;
        link(e.path(), root / e.path().filename());
    }
    for (const auto& e : fs::directory_iterator(SourceDir() / "assets" / "levels"))
        link(e.path(), root / "levels" / e.path().filename());
    link(SourceDir() / "tests/fixtures/race/level.json", root / "levels" / "race.json");
}

}  // namespace racetest

class RaceTest : public GameTestBase {
protected:
    testsupport::TempDir assets{"race-assets"};

    void SetUp() override {
        GameTestBase::SetUp();
        engine::Prefs::DeleteAll();
        engine::Random::Seed(7);
        racetest::MakeAssets(assets.path);
        engine::Resources::SetRoot(assets.path);
        engine::Tween::EnsureInstalled();
    }
    void TearDown() override {
        GameTestBase::TearDown();
        // The temporary folder goes away with the fixture, so the root must not keep pointing
        // there.
        engine::Resources::SetRoot(racetest::SourceDir() / "assets");
    }

    static GameManager* Flow() { return GameManager::Instance.Get(); }
    // Gives null when there is no manager or the index lies past the end of its player list.
    static Controller* Racer(int i) {
        GameManager* gm = Flow();
        return gm && i < static_cast<int>(gm->players.size()) ? gm->players[i].Get() : nullptr;
    }
};
