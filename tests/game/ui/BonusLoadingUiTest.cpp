#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTestBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/services/Prefs.h"
#include "game/common/Enums.h"
#include "game/ui/BonusLoadingUi.h"
#include "game/ui/MultiLanguageControl.h"
#include "game/ui/tools/AnimationScript.h"

using namespace GameUI;
using ToolScripts::AnimationScript;
using ToolScripts::TweenKind;

namespace {

class BonusLoadingUiTest : public GameTestBase {
protected:
    BonusLoadingUi* ui = nullptr;
    int callbacks = 0;

    void SetUp() override {
        GameTestBase::SetUp();
        engine::Prefs::DeleteAll();
        LoadFixture("ui/bonus-screens.json");
        auto all = engine::Engine::FindObjectsInScene<BonusLoadingUi>();
        ASSERT_EQ(all.size(), 1u);
        ui = all[0];
        Frame();
    }
    void Language(LanguageType lang) {
        ASSERT_TRUE(MultiLanguageControl::Instance);
        MultiLanguageControl::Instance->SetCurrentLanguage(lang);
    }
    std::function<void()> Counter() {
        return [this] { ++callbacks; };
    }
    float BarWidth() const { return ui->loadingBar->rect().width; }
    std::vector<AnimationScript*> Players() const { return ui->gameObject()->GetComponents<AnimationScript>(); }
};

// Steps are numbered from the first, which runs inside StartLoading; the bar's fraction is the
// elapsed seconds, so it is full after one second whatever the duration.
TEST_F(BonusLoadingUiTest, BarFillsInOneSecondAndCallsBackInTheStepWhereTheTimeRunsOut) {
    struct Case {
        float dt;
        int fullStep;      // first step with the bar at full width
        int callbackStep;  // the step in which the remaining seconds reach 0 or less
    } cases[] = {
        {0.0625f, 16, 32},   // 2 - 32 x 1/16 lands exactly on 0
        {0.03125f, 32, 64},  // exactly on 0 too
        {0.075f, 14, 27},    // 1.05 s at step 14; about -0.025 s left at step 27
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("dt " + std::to_string(c.dt));
        callbacks = 0;
        engine::Engine::RunFrame(c.dt);  // the first step takes this frame's time
        ui->StartLoading(Counter());
        EXPECT_TRUE(ui->gameObject()->activeInHierarchy());
        const float full = ui->barFullWidth;
        ASSERT_GT(full, 0);
        for (int step = 1; step <= c.callbackStep + 3; ++step) {
            if (step > 1) engine::Engine::RunFrame(c.dt);
            const float expected = step >= c.fullStep ? full : full * step * c.dt;
            EXPECT_NEAR(BarWidth(), expected, 0.01f) << "step " << step;
            EXPECT_NEAR(ui->loadingBar->rect().height, ui->barHeight, 0.01f);
            EXPECT_EQ(callbacks, step >= c.callbackStep ? 1 : 0) << "step " << step;
        }
    }
}

TEST_F(BonusLoadingUiTest, DefaultFrameTimesFillTheBarAtOneSecondAndCallBackAtTwo) {
    ui->StartLoading(Counter());
    EXPECT_NEAR(BarWidth(), ui->barFullWidth / 60, 0.05f);
    Frame(57);
    EXPECT_LT(BarWidth(), ui->barFullWidth);
    Frame(3);
    EXPECT_NEAR(BarWidth(), ui->barFullWidth, 0.01f);
    Frame(57);
    EXPECT_EQ(callbacks, 0);
    Frame(3);
    EXPECT_EQ(callbacks, 1);
    Frame(30);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(BonusLoadingUiTest, TweensAreConfiguredPerLanguage) {
    struct Case {
        LanguageType lang;
        float letterSpeed, bannerSpeed, bannerDelay;
        std::vector<float> titleDelays;
    } cases[] = {
        {LanguageType::EN, 2, 3, 4, {0.2f, 0.7f, 1.2f, 1.7f, 2.2f}},
        {LanguageType::RU, 1, 2, 1.5f, {0.2f}},
        {LanguageType::JA, 1, 2, 1.5f, {0.2f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToString(c.lang));
        Language(c.lang);
        const bool en = c.lang == LanguageType::EN;
        ui->StartLoading(nullptr);
        EXPECT_EQ(ui->isEnglish, en);
        EXPECT_EQ(ui->levelText->gameObject()->activeSelf(), en);
        EXPECT_EQ(ui->levelTextForeign->gameObject()->activeSelf(), !en);
        EXPECT_EQ(ui->bonusTextForeign->gameObject()->activeSelf(), !en);

        AnimationScript* letters = ui->lettersPlayer.Get();
        AnimationScript* banner = ui->levelPlayer.Get();
        ASSERT_TRUE(letters && banner);
        EXPECT_EQ(letters->loopType, ToolScripts::TweenLoopType::Once);
        EXPECT_FALSE(letters->animatePhysics);
        EXPECT_FLOAT_EQ(letters->speedFactor, c.letterSpeed);
        ASSERT_EQ(letters->animations.size(), c.titleDelays.size());
        for (size_t i = 0; i < c.titleDelays.size(); ++i) {
            const auto& t = letters->animations[i];
            EXPECT_EQ(t.animationType, TweenKind::Scale);
            EXPECT_TRUE(t.localSpace);
            EXPECT_EQ(t.startValue, (engine::Vector3{0, 0, 0}));
            EXPECT_EQ(t.destValue, (engine::Vector3{1, 1, 1}));
            EXPECT_FLOAT_EQ(t.delayOnStart, c.titleDelays[i]);
            engine::Object* target = en ? ui->bonusLetters[i].Get() : ui->bonusTextForeign->gameObject();
            EXPECT_EQ(t.transform.Get(), target);
        }
        if (!en) {
            EXPECT_EQ(ui->bonusTextForeign->gameObject()->transform().localScale(), (engine::Vector3{0, 0, 0}));
        }

        EXPECT_EQ(banner->loopType, ToolScripts::TweenLoopType::Once);
        EXPECT_FLOAT_EQ(banner->speedFactor, c.bannerSpeed);
        ASSERT_EQ(banner->animations.size(), 1u);
        const auto& move = banner->animations[0];
        EXPECT_EQ(move.animationType, TweenKind::Move);
        EXPECT_FALSE(move.localSpace);
        EXPECT_FLOAT_EQ(move.delayOnStart, c.bannerDelay);
        EXPECT_EQ(move.transform.Get(), en ? ui->levelText->gameObject() : ui->levelTextForeign->gameObject());
        // Ease in and out: flat at both ends.
        EXPECT_FLOAT_EQ(banner->animationCurve.Evaluate(0), 0);
        EXPECT_FLOAT_EQ(banner->animationCurve.Evaluate(1), 1);
        EXPECT_NEAR(banner->animationCurve.Evaluate(0.5f), 0.5f, 1e-4f);
        EXPECT_LT(banner->animationCurve.Evaluate(0.1f), 0.1f);
        Frame(150);
    }
}

// In English the letters grow in one after another and stay; in another language their pictures
// are never drawn.
TEST_F(BonusLoadingUiTest, LettersGrowInTurnAndTheirPicturesFollow) {
    Language(LanguageType::EN);
    ui->StartLoading(nullptr);
    auto scaleOf = [&](size_t i) { return ui->bonusLetters[i]->transform().localScale().x; };
    auto drawnWidth = [&](size_t i) {
        return ui->bonusLetters[i]->GetComponent<engine::ui::RectTransform>()->rect().width;
    };
    Frame(12);  // 0.2 s: 0.4 track seconds at speed 2, past the first delay only
    EXPECT_GT(scaleOf(0), 0);
    EXPECT_EQ(scaleOf(1), 0);
    EXPECT_EQ(drawnWidth(1), 0);
    Frame(120);
    for (size_t i = 0; i < ui->bonusLetters.size(); ++i) {
        EXPECT_NEAR(scaleOf(i), 1, 1e-4f);
        EXPECT_NEAR(drawnWidth(i), 160, 0.05f);
    }

    // Switched to another language after an English loading: the grown letters must not stay up
    // beside the translated title.
    Language(LanguageType::RU);
    ui->StartLoading(nullptr);
    Frame(150);
    for (size_t i = 0; i < ui->bonusLetters.size(); ++i) EXPECT_EQ(drawnWidth(i), 0);
    EXPECT_NEAR(ui->bonusTextForeign->gameObject()->transform().localScale().y, 1, 1e-4f);
}

TEST_F(BonusLoadingUiTest, BannerRisesFromBelowTheScreenToItsLayoutPlace) {
    struct Case {
        LanguageType lang;
        float cameraSize;  // 0: no orthographic camera in the scene
        int framesToArrive;
    } cases[] = {
        {LanguageType::EN, 0, 102},  // the canvas's own half height, 5.4; 4/3 s wait, 1/3 s run
        {LanguageType::EN, 4, 102},
        {LanguageType::DE, 0, 77},   // 0.75 s wait, 0.5 s run
    };
    // Where the prefab lays the banners out; a loading in either language lowers both.
    const engine::Vector2 layouts[2] = {ui->levelText->anchoredPosition, ui->levelTextForeign->anchoredPosition};
    const engine::Vector3 layoutWorlds[2] = {RectPivotWorld(*ui->levelText), RectPivotWorld(*ui->levelTextForeign)};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.lang)) + " camera " + std::to_string(c.cameraSize));
        engine::Object* camObj = nullptr;
        if (c.cameraSize > 0) {
            camObj = engine::Engine::CreateObject("UiCamera");
            auto* cam = camObj->AddComponent<engine::Camera>();
            cam->orthographic = true;
            cam->orthographicSize = c.cameraSize;
        }
        Language(c.lang);
        const bool en = c.lang == LanguageType::EN;
        auto* banner = en ? ui->levelText.Get() : ui->levelTextForeign.Get();
        const engine::Vector2 layout = layouts[en ? 0 : 1];
        const engine::Vector3 layoutWorld = layoutWorlds[en ? 0 : 1];
        const float size = c.cameraSize > 0 ? c.cameraSize : 5.4f;

        ui->StartLoading(nullptr);
        const engine::Vector3 start = ui->gameObject()->transform().position() - engine::Vector3{0, 1.1f * size, 0};
        EXPECT_NEAR(banner->gameObject()->transform().position().y, start.y, 1e-4f);
        Frame();
        EXPECT_NEAR(banner->gameObject()->transform().position().y, start.y, 1e-4f);
        // Drawn where the transform is: its centre below the bottom edge of the screen.
        EXPECT_NEAR(banner->anchoredPosition.y, layout.y + (start.y - layoutWorld.y) * 100, 0.05f);
        if (c.cameraSize == 0) {
            EXPECT_LT(RectPivotWorld(*banner).y * 100, -540);
        }
        Frame(c.framesToArrive - 20);
        EXPECT_LT(banner->anchoredPosition.y, layout.y - 1);
        Frame(40);
        EXPECT_NEAR(banner->anchoredPosition.y, layout.y, 0.05f);
        EXPECT_NEAR(banner->anchoredPosition.x, layout.x, 0.05f);
        if (camObj) {
            engine::Engine::Destroy(camObj);
            Frame();
        }
    }
}

// Every loading used to add two more players that fought over the same pictures.
TEST_F(BonusLoadingUiTest, RepeatedLoadingsKeepTwoPlayersAndOneCallback) {
    Language(LanguageType::EN);
    int first = 0;
    ui->StartLoading([&] { ++first; });
    Frame(30);
    ui->StartLoading(Counter());
    EXPECT_EQ(Players().size(), 2u);
    Frame();
    EXPECT_EQ(Players().size(), 2u);
    // The second loading starts over: the first letter is back at its start.
    EXPECT_EQ(ui->bonusLetters[0]->transform().localScale().x, 0);
    Frame(130);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(callbacks, 1);
    EXPECT_NEAR(ui->bonusLetters[4]->transform().localScale().x, 1, 1e-4f);

    // Hidden by the flow and loaded again, as for the next season's bonus race.
    ui->gameObject()->SetActive(false);
    Frame();
    ui->StartLoading(Counter());
    Frame(130);
    EXPECT_EQ(Players().size(), 2u);
    EXPECT_EQ(callbacks, 2);
}

}  // namespace
