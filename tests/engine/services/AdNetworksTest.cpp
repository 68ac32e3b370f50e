// The ad networks' stand-ins: reports on a later frame, never inside the call; the settings that make
// a network fill, fail or never answer; an empty placement id; one initialisation per process.
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/services/AdNetworks.h"
#include "engine/services/ServiceSettings.h"

namespace {

using namespace engine::ads;

// Runs both ad networks through simulated frames and compares what their callbacks, the current
// AdScreen and the input block report. The engine, the service settings and the scripted random
// numbers are process-wide state, so the fixture resets all three before and after each test. A
// test first overrides the "ads" settings, then initialises a network and loads an ad, and calls
// Frames to let time pass. Callbacks write into locals of the test, which are checked both before
// and after those frames.
class AdNetworksTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::ServiceSettings::Reset();
        engine::Random::ClearScript();
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::ServiceSettings::Reset();
        engine::Random::ClearScript();
    }
    static void Frames(int n) { testsupport::Frames(n); }
};

TEST_F(AdNetworksTest, SecondaryLoadsReportLaterAsTheSettingsSay) {
    struct Case {
        const char* name;
        engine::Json settings;
        std::string placement;
        // A negative value means no draw is scripted. With a fill rate of 0.5, a draw of 0.2 falls
        // below the rate and fills, while 0.8 lies above it and gives "no fill".
        float scriptedDraw;
        const char* outcome;  // "loaded", an error text, or "" for no answer
    } cases[] = {
        {"fills", {{"secondaryLoadLatency", 0.5}}, "p", -1, "loaded"},
        {"no fill", {{"secondaryLoadSuccess", false}}, "p", -1, "no fill"},
        {"fill rate, lucky draw", {{"secondaryLoadSuccess", 0.5}}, "p", 0.2f, "loaded"},
        {"fill rate, unlucky draw", {{"secondaryLoadSuccess", 0.5}}, "p", 0.8f, "no fill"},
        {"empty placement id", engine::Json::object(), "", -1, "empty placement id"},
        {"never answers", {{"secondaryNeverAnswers", true}}, "p", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture resets only around the whole test, so the loop repeats it by hand. Otherwise
        // one case's overrides or scripted draw would carry into the next.
        TearDown();
        SetUp();
        engine::ServiceSettings::Override("ads", c.settings);
        if (c.scriptedDraw >= 0) engine::Random::ScriptFloats({c.scriptedDraw});
        SecondaryAdNetwork::Initialize();
        SecondaryAdNetwork::Initialize();
        // Both calls are counted, and the exact 2 holds in each case because the reset above also
        // returns the counter to zero.
        EXPECT_EQ(SecondaryAdNetwork::InitializeCalls(), 2);
        auto* ad = engine::Engine::CreateObject("owner")->AddComponent<SecondaryInterstitialAd>();
        ad->placementId = c.placement;
        std::string got;
        ad->onLoaded = [&] { got = "loaded"; };
        ad->onFailed = [&](const std::string& e) { got = e; };
        ad->Load();
        EXPECT_EQ(got, "");  // never inside the call
        // Long enough for the longest latency in the table, 0.5, to run out, so an empty result
        // afterwards means no answer rather than a late one.
        Frames(60);
        EXPECT_EQ(got, c.outcome);
        EXPECT_EQ(ad->IsLoaded(), got == "loaded");
    }
}

TEST_F(AdNetworksTest, AShownAdBlocksInputClosesOnlyWhenPlayedAndADisposedAdSaysNothing) {
    // Even with a latency of 0 the report waits for a frame, which is why frames run between Load
    // and the IsLoaded check.
    engine::ServiceSettings::Override("ads", {{"secondaryLoadLatency", 0}, {"secondaryAdDuration", 1}});
    SecondaryAdNetwork::Initialize();
    auto* ad = engine::Engine::CreateObject("owner")->AddComponent<SecondaryRewardedAd>();
    ad->placementId = "p";
    std::vector<std::string> said;
    ad->onImpression = [&] { said.push_back("impression"); };
    ad->onClosed = [&] { said.push_back("closed"); };
    ad->Load();
    Frames(2);
    ASSERT_TRUE(ad->IsLoaded());
    ad->Show();
    ASSERT_NE(AdScreen::Current(), nullptr);
    EXPECT_TRUE(engine::Input::Blocked());
    EXPECT_FALSE(AdScreen::Skip());   // a rewarded video has no skip
    EXPECT_FALSE(AdScreen::Close());  // nor a close before its end
    // The same Close that was just refused succeeds once these 61 frames have outlasted the ad's
    // duration of 1.
    Frames(61);
    EXPECT_TRUE(AdScreen::Close());
    EXPECT_FALSE(engine::Input::Blocked());
    // Closing frees the input at once, but the closed callback comes on a later frame, so only the
    // impression is recorded here.
    EXPECT_EQ(said, std::vector<std::string>{"impression"});
    Frames(2);
    EXPECT_EQ(said, (std::vector<std::string>{"impression", "closed"}));

    // A second ad, disposed while its load is under way, reports nothing.
    auto* other = engine::Engine::CreateObject("owner2")->AddComponent<SecondaryInterstitialAd>();
    other->placementId = "p";
    // Both callbacks set one flag, so a success and a failure after Dispose would each be caught.
    bool heard = false;
    other->onLoaded = [&] { heard = true; };
    other->onFailed = [&](const std::string&) { heard = true; };
    other->Load();
    other->Dispose();
    Frames(5);
    EXPECT_FALSE(heard);
}

TEST_F(AdNetworksTest, PrimaryPlacementsLoadAtInitialisationAndReportToTheirListenerLater) {
    engine::ServiceSettings::Override("ads", {{"primaryLoadLatency", 0.2}, {"primaryBannerPlacement", "banner"}});
    EXPECT_FALSE(PrimaryAdNetwork::IsReady("video"));
    PrimaryAdNetwork::Initialize("", false);
    PrimaryAdNetwork::Initialize("", true);  // once per process: the first call holds
    EXPECT_FALSE(PrimaryAdNetwork::TestMode());
    // Initialising only starts the loads; nothing is ready until the latency of 0.2 has passed in
    // the frames below.
    EXPECT_FALSE(PrimaryAdNetwork::IsReady("video"));
    Frames(30);
    EXPECT_TRUE(PrimaryAdNetwork::IsReady("video"));
    EXPECT_TRUE(PrimaryAdNetwork::IsReady("rewardedVideo"));
    EXPECT_TRUE(PrimaryAdNetwork::IsReady("banner"));
    EXPECT_FALSE(PrimaryAdNetwork::IsReady(""));
    PrimaryAdNetwork::ShowBanner("banner");
    EXPECT_TRUE(AdScreen::BannerShown());
    // An interstitial skipped at once; the placement loads its next ad by itself.
    PrimaryAdNetwork::Show("video");
    ASSERT_NE(AdScreen::Current(), nullptr);
    EXPECT_TRUE(AdScreen::Current()->CanSkip());
    EXPECT_TRUE(AdScreen::Skip());
    // Showing uses up the loaded ad, so the placement is not ready again until its next load has
    // taken its own latency.
    EXPECT_FALSE(PrimaryAdNetwork::IsReady("video"));
    Frames(30);
    EXPECT_TRUE(PrimaryAdNetwork::IsReady("video"));
}

}  // namespace
