#pragma once
// The shipped scene on an empty store, in English, for the tests that play through the screens.
#include <string>
#include <vector>

#include "GameTestBase.h"
#include "engine/services/Application.h"
#include "engine/services/Prefs.h"
#include "game/ui/UiManagerNew.h"

class ShippedSceneTest : public GameTestBase {
protected:
    void SetUp() override {
        GameTestBase::SetUp();
        engine::Prefs::DeleteAll();
        engine::Application::OverrideSystemLanguage(engine::SystemLanguage::English);
    }
    void TearDown() override {
        GameTestBase::TearDown();
        engine::Application::OverrideSystemLanguage(std::nullopt);
    }
    // Loads scenes/main.json (a load error fails the test) and runs that many frames; the default
    // takes it past the loading screen. The panel manager, or nullptr.
    static GameUI::UiManagerNew* LoadMain(int frames = kPastLoading) {
        std::vector<std::string> errors;
        engine::Scene::LoadFile("scenes/main.json", nullptr, errors);
        for (auto& e : errors) ADD_FAILURE() << e;
        Frame(frames);
        return GameUI::UiManagerNew::Instance.Get();
    }
    static constexpr int kPastLoading = int(3.5f * 60);
};
