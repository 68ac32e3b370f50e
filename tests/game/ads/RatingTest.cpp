// Rating requests: the counter against the store-review service, and the request's dialog (the
// rate-us panel) on the shipped scene, shown by the complete-season choice and closed by its buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShippedSceneTest.h"
#include "engine/core/Engine.h"
#include "engine/services/SocialClient.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/StoreReview.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AnalyticsManager.h"
#include "game/ads/SocialAnalyticsManager.h"
#include "game/ads/ZarnRatingController.h"
#include "game/common/Enums.h"
#include "game/flow/GameManager.h"
#include "game/ui/MultiLanguageControl.h"
#include "game/ui/RateUsPanel.h"

namespace {

// Checks rating requests first on bare controllers, where the store-review service's request total
// is compared before and after a call, and then on the loaded main scene, where the panel's active
// state shows the outcome. Both levels meet in RatingRequestCounter::count, a static that outlives
// controllers and scenes, so a test that needs a fresh run must clear it with ResetGameStatics. In
// the scene the answer comes some frames after the request, so those tests step frames before they
// look at the panel.
class RatingTest : public ShippedSceneTest {
protected:
    // The reset comes after the base teardown and keeps an override made through Allow from
    // reaching the next test.
    void TearDown() override {
        ShippedSceneTest::TearDown();
        engine::ServiceSettings::Reset();
    }
    static void Allow(bool allowed) { engine::ServiceSettings::Override("analytics", {{"storeReviewAllowed", allowed}}); }
};

TEST_F(RatingTest, TheCounterAsksEveryFewSeasonsAndKeepsCountingWhileTheServiceRefuses) {
    struct Case {
        const char* name;
        int freq;
        std::string allowed;   // per occasion: y the service allows a request now, n it refuses
        // With frequency 3 and "yynyyy" the count runs 1, 2, 3 (refused), 4 (request, back to 0),
        // 1, 2. The request at 4 shows that a due count may be passed: a test for exact multiples
        // of 3 would have waited until 6.
        std::string requests;  // per occasion: r a request went out, . none
        int countAfter;
    } cases[] = {
        {"every second season", 2, "yyyyy", ".r.r.", 1},
        {"every season (0)", 0, "yyy", "rrr", 0},
        {"every season (1)", 1, "yyy", "rrr", 0},
        {"every season (negative)", -3, "yy", "rr", 0},
        {"refused at the due count, then allowed", 2, "ynnyy", "...r.", 1},
        {"every third, refused once", 3, "yynyyy", "...r..", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine::Reset();
        // The counter is static, and the first case leaves it at 1. Without this reset the next
        // case would start one occasion ahead.
        ResetGameStatics();
        auto* rating = engine::Engine::CreateObject("rating")->AddComponent<ZarnRatingController>();
        rating->ratingFreq = c.freq;
        std::string got;
        for (char a : c.allowed) {
            Allow(a == 'y');
            // Comparing with the total from just before the call gives each occasion its own
            // letter, whatever was requested earlier.
            const int before = engine::StoreReview::Requests();
            rating->ShowRatingDialog();
            got += engine::StoreReview::Requests() > before ? 'r' : '.';
        }
        EXPECT_EQ(got, c.requests);
        EXPECT_EQ(RatingRequestCounter::count, c.countAfter);
    }
}

TEST_F(RatingTest, ARestartBeginsCountingAgainAndTheButtonAsksWithoutCounting) {
    auto* rating = engine::Engine::CreateObject("rating")->AddComponent<ZarnRatingController>();
    rating->ShowRatingDialog();
    // The count has to be above zero here, or finding 0 after the reset would prove nothing.
    ASSERT_EQ(RatingRequestCounter::count, 1);
    // What a new run of the program starts from.
    engine::Engine::Reset();
    ResetGameStatics();
    EXPECT_EQ(RatingRequestCounter::count, 0);
    rating = engine::Engine::CreateObject("rating")->AddComponent<ZarnRatingController>();
    rating->ShowRatingDialog();
    EXPECT_EQ(engine::StoreReview::Requests(), 0);
    Allow(false);
    // Unlike ShowRatingDialog, which sends nothing while the service refuses, the button sends its
    // request anyway, and Requests() counts it.
    rating->RatingBtnClicked();
    EXPECT_EQ(engine::StoreReview::Requests(), 1);
    // The 1 comes from the single ShowRatingDialog call after the reset. A button that counted, or
    // a count that survived the reset, would make it 2.
    EXPECT_EQ(RatingRequestCounter::count, 1);
}

TEST_F(RatingTest, TheSecondCompletedSeasonShowsTheRateUsPanelWithItsTextsAndEachButtonClosesIt) {
    GameUI::UiManagerNew* ui = LoadMain();
    ASSERT_TRUE(ui && ZarnRatingController::instance && GameManager::Instance);
    engine::Object* panel = ui->rateusPanel.Get();
    ASSERT_TRUE(panel);
    auto* rateUs = panel->GetComponent<GameUI::RateUsPanel>();
    ASSERT_TRUE(rateUs && rateUs->rateButton && rateUs->dontRateButton);
    GameUI::MultiLanguageControl* lang = GameUI::MultiLanguageControl::Instance.Get();
    ASSERT_TRUE(lang);

    // Each round needs two completed seasons of its own. The second round can begin like the first
    // because closing the panel leaves the count at 0, whichever button was used.
    for (bool rate : {false, true}) {
        SCOPED_TRACE(rate ? "rate" : "don't rate");
        GameManager::Instance->SetUserActionOnFinish(UserAction::CompleteSeason);
        // These frames give a late answer time to arrive, so an inactive panel means that nothing
        // was asked, not that the answer is still pending.
        Frame(2);
        EXPECT_FALSE(panel->activeSelf()) << "the first completed season asks nothing";
        GameManager::Instance->SetUserActionOnFinish(UserAction::CompleteSeason);
        // The service answers on a later frame, never inside the flow's call.
        EXPECT_FALSE(panel->activeSelf());
        Frame(2);
        ASSERT_TRUE(panel->activeSelf());
        std::vector<std::string> texts;
        for (auto* t : panel->GetComponentsInChildren<engine::ui::Text>()) texts.push_back(t->text);
        EXPECT_EQ(texts, (std::vector<std::string>{lang->GetText("rateUs"), lang->GetText("dontRate"), lang->GetText("rate")}));
        // The literal guards the comparison above, which would also pass if the panel and the
        // lookup shared the same wrong text.
        EXPECT_EQ(texts[0], "Enjoying the game? Rate us!");
        // A press goes to the panel's own button through the pointer route, above whatever lies below.
        engine::Object* button = (rate ? rateUs->rateButton : rateUs->dontRateButton)->gameObject();
        const engine::Vector2 centre = button->GetComponent<engine::ui::RectTransform>()->rect().center();
        EXPECT_EQ(engine::ui::UiSystem::RaycastTarget(centre), button);
        engine::ui::UiSystem::RoutePointerDown(centre);
        engine::ui::UiSystem::RoutePointerUp(centre);
        // No frame is stepped after the release, so the button must close the panel within the
        // routed call itself.
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_EQ(RatingRequestCounter::count, 0);
        Frame(2);
    }
}

TEST_F(RatingTest, AReloadedSceneKeepsOneOfEachManagerAndTheRunsCountAndItsOneAppEvent) {
    GameUI::UiManagerNew* ui = LoadMain();
    ASSERT_TRUE(ui && ZarnRatingController::instance && SocialAnalyticsManager::instance && AnalyticsManager::instance);
    ASSERT_EQ(engine::SocialClient::AppEvents().size(), 1u);
    // This is the first of the two occasions the panel needs; the second follows after the reload.
    ZarnRatingController::instance->ShowRatingDialog();
    // Kept only to compare addresses later. It must not be dereferenced after the reload, which
    // replaces this manager.
    const AnalyticsManager* oldAnalytics = AnalyticsManager::instance.Get();

    engine::Engine::SetScenes({"scenes/main.json"});
    engine::Engine::LoadScene(0);
    Frame(kPastLoading);
    // The earlier pointer belongs to the scene that was replaced, so the panel checked at the end
    // has to be reached through the new instance.
    ui = GameUI::UiManagerNew::Instance.Get();
    ASSERT_TRUE(ui);
    EXPECT_EQ(engine::Engine::FindObjectsOfType<ZarnRatingController>(true).size(), 1u);
    EXPECT_EQ(engine::Engine::FindObjectsOfType<SocialAnalyticsManager>(true).size(), 1u);
    EXPECT_EQ(engine::Engine::FindObjectsOfType<AnalyticsManager>(true).size(), 1u);
    EXPECT_TRUE(AnalyticsManager::instance && AnalyticsManager::instance.Get() != oldAnalytics);
    EXPECT_EQ(engine::SocialClient::InitCalls(), 1);
    EXPECT_EQ(engine::SocialClient::AppEvents().size(), 1u);
    // The count is the run's, not the scene's: the next completed season asks, in the new scene.
    EXPECT_EQ(RatingRequestCounter::count, 1);
    ZarnRatingController::instance->ShowRatingDialog();
    Frame(2);
    EXPECT_TRUE(ui->rateusPanel->activeSelf());
}

}  // namespace
