#include "app/GameApp.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/Prefs.h"
#include "engine/services/ServiceSettings.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"

#include "app/Autoplay.h"
#include "app/RaceReport.h"
#include "app/ScreenPresser.h"
#include "game/common/Enums.h"
#include "game/flow/GameManager.h"
#include "game/racers/Controller.h"
#include "game/ui/TesterPanel.h"
#include "game/ui/WorldRecordUi.h"

namespace {
// A run that plays races gives up when no race has ended in this much game time.
constexpr float kStallSeconds = 600.0f;
}  // namespace

std::string GameApp::AssetsDir() {
    if (const char* env = std::getenv("LEAPWAY_ASSETS"); env && *env) return env;
    return std::string(LEAPWAY_SOURCE_DIR) + "/assets";
}

bool GameApp::Init() {
    engine::Log::SetVerbose(cmd.verbose);
    engine::Resources::SetRoot(AssetsDir());
    std::filesystem::path prefsFile =
        cmd.dataDir.empty() ? engine::Prefs::DefaultPath() : std::filesystem::path(cmd.dataDir) / "prefs.sqlite3";
    engine::Prefs::Open(prefsFile);
    engine::ServiceSettings::SetOverrideDir(prefsFile.parent_path());
    engine::AnalyticsClient::SetDataDir(prefsFile.parent_path());
    engine::Random::Seed(cmd.seed.value_or(static_cast<unsigned long long>(std::random_device{}())));
    engine::Screen::width = cmd.windowWidth;
    engine::Screen::height = cmd.windowHeight;
    GameUI::WorldRecordUi::recordButtonForced = cmd.tester;
    GameUI::TesterPanel::testerSettingsOn = cmd.tester;
    engine::Engine::SetScenes({"scenes/main.json"});
    if (!engine::Engine::LoadSceneNow(0)) {
        std::cerr << "leapway: scene 0 (assets/scenes/main.json) could not be loaded; see the messages above\n";
        return false;
    }
    InstallHarness();
    return true;
}

void GameApp::InstallHarness() {
    // A headless harness run prints its races; a window only when asked to count them.
    const bool reportRaces = cmd.races > 0 || (cmd.headless && cmd.autoplay);
    if (reportRaces) {
        RaceReport* r = RaceReport::Install();
        r->onRaceEnd = [](const RaceSummary& s) { std::cout << s.Line() << std::endl; };
        report = r;
    }
    // Nobody sits at a headless run that counts races: its screens are pressed all the same.
    if (cmd.autoplay || (cmd.headless && cmd.races > 0)) ScreenPresser::Install();
    if (cmd.autoplay) {
        if (Autoplay* a = Autoplay::Install()) a->careless = cmd.careless;
        else std::cerr << "leapway: --autoplay: the scene has no player racer\n";
    }
}

bool GameApp::ShouldStop() const {
    if (cmd.seconds >= 0 && engine::Time::realtimeSinceStartup >= cmd.seconds - 1e-6) return true;
    if (cmd.races <= 0) return false;
    const RaceReport* r = report.Get();
    if (!r || static_cast<int>(r->summaries.size()) >= cmd.races) return true;
    // A person may take their time in the window; a harness run that stops playing is stuck.
    if ((cmd.headless || cmd.autoplay) && engine::Time::time - r->lastRaceEndTime > kStallSeconds) {
        std::cerr << "leapway: no race ended in " << kStallSeconds << " s of game time; stopping\n";
        // Where everyone is: the racer that never finishes is the one to look at.
        if (GameManager* gm = GameManager::Instance.Get())
            for (const auto& h : gm->players)
                if (const Controller* c = h.Get()) {
                    const engine::Vector3 p = c->transform().position();
                    std::cerr << "  " << c->gameObject()->name << " at (" << p.x << ", " << p.y << ") "
                              << ToString(c->GetState()) << (c->PlayerIsActive() ? "" : " (not racing)") << "\n";
                }
        stalled = true;
        return true;
    }
    return false;
}

int GameApp::RunHeadless() {
    const float dt = 1.0f / 60.0f;
    while (!ShouldStop()) {
        engine::Engine::RunFrame(dt);
        // Without a limit the game would run forever; a headless run always has one.
        if (cmd.seconds < 0 && cmd.races <= 0 && engine::Time::frameCount > 60 * 60 * 10) break;
    }
    return 0;
}

void GameApp::Shutdown() {
    engine::Engine::Reset();
    engine::Prefs::Close();
}
