// The ad mediator over the networks' stand-ins: interstitials and their interval, the choice of
// network, rewarded videos, the secondary loaders' gaps and reload waits, the banner, creation, and
// the faults it must not have (a lost callback, a disposed ad on screen, a duplicate that acts).
#include <gtest/gtest.h>

#include "GameTestBase.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/ads/AdOverlay.h"
#include "game/ads/AdsTestSupport.h"

using engine::Json;
using engine::Time;
using engine::ads::AdScreen;
using engine::ads::Network;
using engine::ads::PrimaryAdNetwork;
using engine::ads::SecondaryAdNetwork;

namespace {

// Options for Make. The last four are copied to the mediator's fields before it wakes; switchedOn
// acts earlier, on the stored switch. The defaults give a mediator whose networks start.
struct MadeWith {
    bool switchedOn = true;
    bool directly = false, testMode = false, secondaryOnly = false, banner = true;
};

// Fixture for a mediator over scripted networks. Prefs and service settings are wiped on both
// sides of a test, so neither a stored switch nor a network script leaks into the next one. Table
// tests call TearDown and then SetUp at the top of each case: this undoes the set-up gtest already
// ran and leaves the last case for gtest to tear down.
class AdsMediationControllerTest : public GameTestBase {
protected:
    std::unique_ptr<engine::LogCapture> log;
    void SetUp() override {
        GameTestBase::SetUp();
        engine::Prefs::DeleteAll();
        engine::ServiceSettings::Reset();
        // The capture starts last, so Lines() counts what the mediator and networks log and not
        // what the set-up does.
        log = std::make_unique<engine::LogCapture>();
    }
    void TearDown() override {
        log.reset();
        GameTestBase::TearDown();
        engine::ServiceSettings::Reset();
        engine::Prefs::DeleteAll();
    }
    // A mediator as the scene makes one: fields set before it wakes.
    AdsMediationController* Make(const Json& networks = Json::object(), MadeWith s = MadeWith()) {
        // The network script and the switch come before the component exists, because the mediator
        // starts its first loads on waking and they answer within the frames run below.
        adstest::Networks(networks);
        if (s.switchedOn) adstest::SwitchedOn();
        engine::Object* o = engine::Engine::CreateObject("ads");
        // The object stays inactive while the component is added, which holds back its waking
        // until SetActive(true), when the fields are in place.
        o->SetActive(false);
        auto* m = o->AddComponent<AdsMediationController>();
        m->activateAdsDirectly = s.directly;
        m->activatePrimaryTestMode = s.testMode;
        m->testingSecondaryOnly = s.secondaryOnly;
        m->useBanner = s.banner;
        o->SetActive(true);
        Frame(3);  // the first loads answer
        return m;
    }
    // Jumps the real-time clock without running a frame. Call it after Make, whose frames move the
    // clock on; work that waits on the clock notices the jump only in a later Frame.
    static void At(double seconds) { Time::realtimeSinceStartup = seconds; }
    // Matches by prefix, so a line that ends in the network's name, such as "reward granted
    // (secondary)", is counted without naming the network.
    int Lines(const std::string& prefix) const { return adstest::Count(*log, prefix); }
};

// Refused requests must run the callback inside the call, shown ads only after they end, and
// neither may run it twice. The interval is strict: with no ad shown yet it counts from 0, so a
// request at 30.0 s is refused and one at 30.01 s is shown.
TEST_F(AdsMediationControllerTest, InterstitialCallbackRunsOnceAtOnceOrWhenTheAdEnds) {
    // How the ad leaves the screen. None belongs to the cases that show nothing, Lost destroys the
    // screen without a close, and NoCallback closes normally but passes an empty function.
    enum class End { None, Close, Skip, Lost, NoCallback };
    struct Case {
        const char* name;
        bool switchedOn;
        Json networks;
        // Clock in seconds at the moment of the request.
        double at;
        // The scripted random number that picks the network: 0 asks for the primary first, 1 for
        // the secondary.
        int draw;
        End end;
        bool shown;
    } cases[] = {
        {"ads off", false, Json::object(), 100, 0, End::None, false},
        {"nothing loaded", true, adstest::NoFill(), 100, 0, End::None, false},
        {"inside the interval at 10 s", true, Json::object(), 10, 0, End::None, false},
        {"exactly the interval", true, Json::object(), 30.0, 0, End::None, false},
        {"just past the interval", true, Json::object(), 30.01, 0, End::Close, true},
        {"primary failed", true, Json::object(), 31, 0, End::Lost, true},
        {"primary skipped", true, Json::object(), 31, 0, End::Skip, true},
        {"secondary closed", true, Json::object(), 31, 1, End::Close, true},
        {"no callback", true, Json::object(), 31, 0, End::NoCallback, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        AdsMediationController* m = Make(c.networks, {.switchedOn = c.switchedOn});
        At(c.at);
        engine::Random::ScriptInts({c.draw});
        int runs = 0;
        // Calling an empty std::function throws, so the NoCallback case passes only if the
        // mediator tests the callback before running it.
        m->ShowInterstitialsAdsNEW(c.end == End::NoCallback ? std::function<void()>() : [&] { ++runs; });
        EXPECT_EQ(AdScreen::Current() != nullptr, c.shown);
        // A refused request must leave the time at 0, or it would push back the next ad without
        // having shown one. The cast is needed because 30.01 as a double differs from its nearest
        // float.
        EXPECT_EQ(AdsMediationController::lastInterstitialShowTime, c.shown ? static_cast<float>(c.at) : 0.0f);
        if (!c.shown) {
            EXPECT_EQ(runs, 1);  // inside the call
            continue;
        }
        EXPECT_EQ(AdScreen::Current()->network, c.draw == 0 ? Network::Primary : Network::Secondary);
        EXPECT_TRUE(engine::Input::Blocked());
        EXPECT_EQ(runs, 0);
        Frame(2);
        if (c.end == End::Skip) {
            EXPECT_TRUE(AdScreen::Skip());
        } else if (c.end == End::Lost) {
            AdScreen::DestroyScreen();
        } else {
            EXPECT_TRUE(AdScreen::Close());
        }
        EXPECT_EQ(runs, 0);  // the network reports on a later frame
        Frame(3);
        EXPECT_EQ(runs, c.end == End::NoCallback ? 0 : 1);
        EXPECT_FALSE(engine::Input::Blocked());
        // About a second more of frames, to catch a report that arrives late and runs the callback
        // again.
        Frame(60);
        EXPECT_EQ(runs, c.end == End::NoCallback ? 0 : 1);
    }
}

// Runs all 16 combinations. The draw and the setting decide only which network is tried first; the
// other one is the fallback, and no ad appears only when both are empty.
TEST_F(AdsMediationControllerTest, NetworkChoiceFollowsTheDrawWhatIsLoadedAndTheSecondaryOnlySetting) {
    for (int draw : {0, 1})
        for (bool primaryReady : {true, false})
            for (bool secondaryLoaded : {true, false})
                for (bool secondaryOnly : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "draw " << draw << " primary " << primaryReady << " secondary "
                                                    << secondaryLoaded << " secondary only " << secondaryOnly);
                    TearDown();
                    SetUp();
                    AdsMediationController* m = Make({{"primaryLoadSuccess", primaryReady}, {"secondaryLoadSuccess", secondaryLoaded}},
                                                     {.secondaryOnly = secondaryOnly});
                    // Checks that the loads really ended as scripted, so that a wrong network
                    // below can be blamed on the choice alone.
                    ASSERT_EQ(PrimaryAdNetwork::IsReady("video"), primaryReady);
                    ASSERT_EQ(m->secondaryInterstitialLoaded, secondaryLoaded);
                    // Past the 30 s interval, which would otherwise refuse the request.
                    At(40);
                    engine::Random::ScriptInts({draw});
                    m->ShowInterstitialsAdsNEW([] {});
                    const engine::ads::ShownAd* ad = AdScreen::Current();
                    if (!primaryReady && !secondaryLoaded) {
                        EXPECT_EQ(ad, nullptr);
                        continue;
                    }
                    ASSERT_NE(ad, nullptr);
                    const bool primaryFirst = draw == 0 && !secondaryOnly;
                    // With draw 0, secondary only set, the primary ready and the secondary empty,
                    // primaryFirst is false and the result is still Primary: the setting is a
                    // preference, not a ban.
                    const Network expected = primaryFirst ? (primaryReady ? Network::Primary : Network::Secondary)
                                                          : (secondaryLoaded ? Network::Secondary : Network::Primary);
                    EXPECT_EQ(ad->network, expected);
                }
}

// The reward depends on how the video ended: a close after full play pays once, while a lost
// screen or an empty network pays nothing and, unlike an interstitial, does not run the callback.
TEST_F(AdsMediationControllerTest, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    enum class End { Close, Lost };
    struct Case {
        const char* name;
        Json networks;
        int draw;
        End end;
        bool shown, rewarded;
    } cases[] = {
        {"primary watched", Json::object(), 0, End::Close, true, true},
        {"primary lost", Json::object(), 0, End::Lost, true, false},
        {"secondary watched", Json::object(), 1, End::Close, true, true},
        {"secondary screen destroyed", Json::object(), 1, End::Lost, true, false},
        {"secondary alone, draw 0", {{"primaryLoadSuccess", false}}, 0, End::Close, true, true},
        {"nothing to show", adstest::NoFill(), 0, End::Close, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        AdsMediationController* m = Make(c.networks);
        // Ready means that at least one network has a video, as the case with the secondary alone
        // shows.
        EXPECT_EQ(m->isRewardedVideoReady(), c.shown);
        engine::Random::ScriptInts({c.draw});
        int rewards = 0;
        m->ShowRewardedVideoForAReward([&] { ++rewards; });
        ASSERT_EQ(AdScreen::Current() != nullptr, c.shown);
        if (c.shown) {
            EXPECT_FALSE(AdScreen::Skip());  // a rewarded video has no skip
            if (c.end == End::Close) {
                EXPECT_TRUE(adstest::WatchToEnd());
            } else {
                AdScreen::DestroyScreen();
            }
        }
        Frame(5);
        EXPECT_EQ(rewards, c.rewarded ? 1 : 0);
        EXPECT_EQ(Lines("ads: rewarded video watched, reward granted"), c.rewarded ? 1 : 0);
        if (!c.shown) {
            EXPECT_EQ(Lines("ads: rewarded video not available, no reward"), 1);
        }
        if (c.name == std::string("secondary screen destroyed")) {
            EXPECT_EQ(Lines("Rewarded video activity destroyed without being closed first."), 1);
            EXPECT_EQ(Lines("Game should resume. User should not get a reward."), 1);
        }
        // A stray repeat of the primary's report grants nothing more.
        m->OnPrimaryAdFinished("rewardedVideo", engine::ads::ShowResult::Finished);
        // The repeat goes straight to the mediator in every case. After "primary lost" it is the
        // first Finished report to arrive, so the pending reward must already have been dropped
        // when the loss was reported.
        EXPECT_EQ(rewards, c.rewarded ? 1 : 0);
    }
}

TEST_F(AdsMediationControllerTest, ARewardedVideoStaysClosedUntilItHasPlayed) {
    AdsMediationController* m = Make({{"primaryAdDuration", 2}});
    engine::Random::ScriptInts({0});
    int rewards = 0;
    m->ShowRewardedVideoForAReward([&] { ++rewards; });
    ASSERT_NE(AdScreen::Current(), nullptr);
    EXPECT_FALSE(AdScreen::Close());
    // About one second, half of the 2 s video, so the next close must still be refused.
    Frame(60);
    EXPECT_FALSE(AdScreen::Close());
    EXPECT_TRUE(adstest::WatchToEnd());
    EXPECT_EQ(rewards, 1);
}

// Each secondary loader has its own wait between a failure and the next try. The test notes when
// each failure line appears for the second time and compares that with the expected wait.
TEST_F(AdsMediationControllerTest, FailedSecondaryLoadsRetryAfterTheirReloadWaits) {
    AdsMediationController* m = Make({{"secondaryLoadSuccess", false}});
    (void)m;
    struct Kind {
        const char* line;
        // Expected seconds from the first failure to the second.
        double wait;
    } kinds[] = {{"ads: secondary interstitial failed to load", 16},
                 {"ads: secondary rewarded video failed to load", 15},
                 {"ads: secondary banner failed to load", 31}};
    for (const Kind& k : kinds) EXPECT_EQ(Lines(k.line), 1) << k.line;
    // Read after the frames Make ran, so the measured waits can come out a few hundredths of a
    // second short; the 0.1 tolerance covers that.
    const double start = Time::realtimeSinceStartup;
    double second[3] = {0, 0, 0};
    // The waits run on real time: the game's time scale at 0 does not hold them.
    Time::timeScale = 0;
    // 33 s at 60 frames a second, enough for the longest wait of 31 s. A shorter wait may fail a
    // third time by then, but its time was recorded at the second failure and is not overwritten.
    for (int f = 0; f < 33 * 60; ++f) {
        Frame();
        for (int i = 0; i < 3; ++i)
            if (second[i] == 0 && Lines(kinds[i].line) == 2) second[i] = Time::realtimeSinceStartup - start;
    }
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(second[i], kinds[i].wait, 0.1) << kinds[i].line;
}

TEST_F(AdsMediationControllerTest, ALoadAskedInsideTheGapWaitsForTheReload) {
    AdsMediationController* m = Make({{"secondaryLoadSuccess", false}});
    const char* failed = "ads: secondary interstitial failed to load";
    ASSERT_EQ(Lines(failed), 1);
    // Asked 5 s after the first load: no load now, and a second ask during the wait changes nothing.
    At(5);
    m->LoadSecondaryInterstitial();
    m->LoadSecondaryInterstitial();
    Frame(5);
    EXPECT_EQ(Lines(failed), 1);
    EXPECT_TRUE(m->interstitialReloadPending);
    // An ask once the gap has passed loads at once.
    At(AdsMediationController::lastInterstitialLoadTime + 15.01);
    // Cleared by hand so that this ask counts as a fresh one and not as one made during the wait
    // above. The clock stands just past the 15 s gap since the last load.
    m->interstitialReloadPending = false;
    m->LoadSecondaryInterstitial();
    Frame(2);
    EXPECT_EQ(Lines(failed), 2);
}

TEST_F(AdsMediationControllerTest, PrimaryBannerShowsOnceReadyAndWaitsWhileTheGameIsPaused) {
    for (bool useBanner : {true, false}) {
        SCOPED_TRACE(useBanner);
        TearDown();
        SetUp();
        adstest::Networks({{"primaryLoadLatency", 1}});
        adstest::SwitchedOn();
        // Paused before the mediator wakes, so its banner poll starts with game time standing
        // still.
        Time::timeScale = 0;
        AdsMediationController* m = Make({{"primaryLoadLatency", 1}}, {.banner = useBanner});
        // Two seconds of real time against a load latency of one: the banner gets ready during the
        // pause, so only the poll can be holding it back.
        Frame(120);
        EXPECT_TRUE(PrimaryAdNetwork::IsReady("banner"));
        EXPECT_FALSE(AdScreen::BannerShown());  // its 0.5 s poll is game time
        Time::timeScale = 1;
        // About 0.67 s of game time, enough for one 0.5 s poll.
        Frame(40);
        EXPECT_TRUE(AdScreen::BannerShown());
        EXPECT_EQ(AdScreen::BannerAt(), engine::ads::BannerPosition::BottomCenter);
        // The setting governs only the secondary's banner; the primary's is shown in both rounds.
        EXPECT_EQ(m->SecondaryBanner() != nullptr, useBanner);
        Frame();
        ASSERT_TRUE(AdOverlay::instance);
        EXPECT_TRUE(AdOverlay::instance->BannerShown());
    }
}

// Any one of the three conditions is enough to start both networks. Test mode also cuts the
// interstitial interval from 30 s to 1 s.
TEST_F(AdsMediationControllerTest, CreationStartsTheNetworksOnlyOnceTheSwitchHasSaidYes) {
    struct Case {
        bool directly, testMode, stored;
        bool started;
        float interval;
    } cases[] = {
        {false, false, false, false, 30}, {false, false, true, true, 30}, {true, false, false, true, 30},
        {false, true, false, true, 1},    {true, true, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.directly << c.testMode << c.stored);
        TearDown();
        SetUp();
        Make(Json::object(), {.switchedOn = c.stored, .directly = c.directly, .testMode = c.testMode});
        // SetUp deletes the prefs for each case, so the key cannot be left over from an earlier
        // one.
        EXPECT_EQ(engine::Prefs::HasKey("CHECKED_STs"), c.started);
        EXPECT_EQ(PrimaryAdNetwork::IsInitialized(), c.started);
        EXPECT_EQ(SecondaryAdNetwork::IsInitialized(), c.started);
        EXPECT_EQ(AdsMediationController::adsEnabled, c.started);
        EXPECT_EQ(AdsMediationController::interstitialInterval, c.interval);
        EXPECT_EQ(PrimaryAdNetwork::TestMode(), c.started && c.testMode);
    }
}

TEST_F(AdsMediationControllerTest, ASecondMediatorDestroysItselfAndStartsNothing) {
    AdsMediationController* first = Make();
    // Taken after the first mediator has started, so the check below looks for an unchanged count
    // and not for a fixed number.
    const int inits = SecondaryAdNetwork::InitializeCalls();
    engine::Object* o = engine::Engine::CreateObject("ads again");
    o->AddComponent<AdsMediationController>();
    Frame(2);
    EXPECT_EQ(AdsMediationController::instance.Get(), first);
    EXPECT_EQ(engine::Engine::Find("ads again"), nullptr);
    EXPECT_EQ(SecondaryAdNetwork::InitializeCalls(), inits);
    EXPECT_EQ(PrimaryAdNetwork::ListenerCount(), 1);
    // The switch starting the networks again registers no second listener.
    first->InitPrimaryNetwork();
    EXPECT_EQ(PrimaryAdNetwork::ListenerCount(), 1);
}

TEST_F(AdsMediationControllerTest, ARefusedRequestNeverTakesTheCallbackOfTheAdOnScreen) {
    AdsMediationController* m = Make();
    At(40);
    engine::Random::ScriptInts({0});
    int first = 0, second = 0, rewards = 0;
    m->ShowInterstitialsAdsNEW([&] { ++first; });
    ASSERT_NE(AdScreen::Current(), nullptr);
    // Refused because an ad is already on screen, so its callback runs at once. If the mediator
    // stored it before refusing, the first caller would never hear that its ad ended.
    m->ShowInterstitialsAdsNEW([&] { ++second; });
    m->ShowRewardedVideoForAReward([&] { ++rewards; });
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
    EXPECT_TRUE(adstest::WatchToEnd());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    // The ad that was watched was an interstitial, so its end must not pay the refused reward
    // request.
    EXPECT_EQ(rewards, 0);
}

// The secondary reports a destroyed screen differently from a close, yet the caller must still get
// its callback or the game would go on waiting for it.
TEST_F(AdsMediationControllerTest, ASecondaryScreenDestroyedCountsAsAClose) {
    AdsMediationController* m = Make();
    At(40);
    engine::Random::ScriptInts({1});
    int runs = 0;
    m->ShowInterstitialsAdsNEW([&] { ++runs; });
    ASSERT_NE(AdScreen::Current(), nullptr);
    Frame(2);
    AdScreen::DestroyScreen();
    Frame(3);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Lines("Interstitial activity destroyed without being closed first."), 1);
    EXPECT_EQ(Lines("Game should resume."), 1);
    // The showing state has to end as well, not just the callback run.
    EXPECT_FALSE(m->InterstitialShowing());
}

TEST_F(AdsMediationControllerTest, TheLoaderNeverDisposesTheAdOnScreen) {
    AdsMediationController* m = Make();
    At(40);
    engine::Random::ScriptInts({1});
    int runs = 0;
    m->ShowInterstitialsAdsNEW([&] { ++runs; });
    // Kept to compare with the mediator's ad after the reload request: a different pointer would
    // mean the ad on screen had been replaced.
    auto* shown = m->SecondaryInterstitial();
    ASSERT_TRUE(shown && shown->IsShowing());
    // A reload whose gap has passed finds the loaded flag clear while the ad plays.
    At(100);
    m->LoadSecondaryInterstitial();
    EXPECT_EQ(m->SecondaryInterstitial(), shown);
    EXPECT_TRUE(adstest::WatchToEnd());
    // The ad still reports to its caller, so the reload request did not cut its callbacks either.
    EXPECT_EQ(runs, 1);
}

TEST_F(AdsMediationControllerTest, ReportsFromAReplacedAdAreIgnored) {
    AdsMediationController* m = Make({{"secondaryLoadSuccess", false}});
    // A copy of the callback, so it can still be called after the ad it came from has been
    // replaced.
    auto staleLoaded = m->SecondaryInterstitial()->onLoaded;
    At(40);  // past the reload wait: a new ad replaces the failed one
    Frame(3);
    ASSERT_NE(m->SecondaryInterstitial(), nullptr);
    staleLoaded();
    // The replacement is scripted to fail as well, so a true flag here could only come from the
    // old ad's report.
    EXPECT_FALSE(m->secondaryInterstitialLoaded);
}

}  // namespace
