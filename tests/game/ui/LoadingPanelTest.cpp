/*
 * Runs the loading panel frame by frame, once in the shipped main scene and once in a scene built
 * from inline JSON with no language file. The fixture clears the engine, the prefs and the
 * language statics first, because both tests read text that depends on them. Time moves only
 * through RunFrame, so the expected moments are counted in frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/GameManager.h"
#include "game/ui/MultiLanguageControl.h"

namespace {
class LoadingPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Prefs::DeleteAll();
        GameUI::MultiLanguageControl::ResetStatics();
        // Pins the language, so the expected English strings do not depend on the machine's
        // locale.
        engine::Application::OverrideSystemLanguage(engine::SystemLanguage::English);
        engine::Tween::EnsureInstalled();
    }
    void TearDown() override {
        engine::Engine::Reset();
        GameUI::MultiLanguageControl::ResetStatics();
        engine::Application::OverrideSystemLanguage(std::nullopt);
        // One test points the resource root at an empty directory; later tests need the real
        // assets back.
        engine::Resources::SetRoot(std::filesystem::path(LEAPWAY_SOURCE_DIR) / "assets");
    }
};
}  // namespace

TEST_F(LoadingPanelTest, DotsThenLoadingFinishedOnceThenFadeAndGone) {
    std::vector<std::string> errors;
    engine::Scene::LoadFile("scenes/main.json", nullptr, errors);
    ASSERT_TRUE(errors.empty()) << errors[0];
    int finished = 0;
    float finishedAt = -1;
    engine::Handle<GameManager> gm = GameManager::Instance;
    ASSERT_TRUE(gm);
    auto* probe = engine::Engine::CreateObject("probe")->AddComponent<engine::ui::Canvas>();
    GameManager::LoadingFinishedEvent.Subscribe(probe, [&] {
        ++finished;
        finishedAt = engine::Time::time;
    });
    auto* text = engine::Engine::Find("LoadingText")->GetComponent<engine::ui::Text>();
    std::vector<std::string> seen;
    for (int f = 0; f < 60 * 4; ++f) {
        engine::Engine::RunFrame(1.0f / 60);
        // Records a text only when it differs from the last one, so 240 frames shrink to three
        // entries. Find comes first because the label goes away with the panel, and its text must
        // not be read after that.
        if (engine::Engine::Find("LoadingText") && (seen.empty() || seen.back() != text->text)) seen.push_back(text->text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Loading.", "Loading..", "Loading..."}));
    EXPECT_EQ(finished, 1);
    EXPECT_NEAR(finishedAt, 3.0f, 0.05f);
    EXPECT_EQ(engine::Engine::Find("LoadingPanel"), nullptr);  // gone 0.3 s later
}

TEST_F(LoadingPanelTest, MissingKeyShowsTheMarkerWithDots) {
    testsupport::TempDir empty("noassets");
    engine::Resources::SetRoot(empty.path);
    std::vector<std::string> errors;
    engine::Scene::LoadJson(engine::Json::parse(R"({"objects":[
        {"id":"lang","components":[{"type":"MultiLanguageControl"}]},
        {"id":"panel","components":[{"type":"Image"},{"type":"LoadingPanel","bgColor":{"ref":"panel"},"loadingText":{"ref":"text"}}]},
        {"id":"text","parent":"panel","components":[{"type":"Text"}]}
    ]})"), "test", nullptr, errors);
    ASSERT_TRUE(errors.empty()) << errors[0];
    engine::Engine::RunFrame(1.0f / 60);
    // Roots follow the JSON order: 0 is lang, 1 is panel, and the label is the panel's first
    // child.
    auto* text = engine::Engine::RootObjects()[1]->Children()[0]->GetComponent<engine::ui::Text>();
    // The marker text ends in "defined"; the final full stop is the first loading dot.
    EXPECT_EQ(text->text, "loading[EN] No Text defined.");
}
