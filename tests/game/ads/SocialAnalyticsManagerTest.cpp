// Start-up of the social and analytics clients: which calls each start path makes and when, a client
// that never comes up, and game time standing still while the client's own screen covers the game.
#include <gtest/gtest.h>

#include "GameTestBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/SocialClient.h"
#include "game/ads/SocialAnalyticsManager.h"

using engine::SocialClient;

namespace {

class SocialAnalyticsManagerTest : public GameTestBase {
protected:
    void TearDown() override {
        GameTestBase::TearDown();
        engine::ServiceSettings::Reset();
    }
    static SocialAnalyticsManager* Make() {
        return engine::Engine::CreateObject("social")->AddComponent<SocialAnalyticsManager>();
    }
};

TEST_F(SocialAnalyticsManagerTest, EachStartPathMakesItsCallsAndTheAppEventOnlyWhenTheClientHadToStart) {
    struct Case {
        const char* name;
        bool alreadyUp, succeeds;
        double delay;
        int activations, events, failLines;
    } cases[] = {
        {"already initialised", true, true, 0, 1, 0, 0},
        {"started on a later frame", false, true, 0, 1, 1, 0},
        {"started half a second later", false, true, 0.5, 1, 1, 0},
        {"never comes up", false, false, 0, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine::Reset();
        ResetGameStatics();
        engine::ServiceSettings::Override("analytics", {{"socialInitSucceeds", c.succeeds}, {"socialInitSeconds", c.delay}});
        if (c.alreadyUp) {
            SocialClient::Init(nullptr, nullptr);
            Frame();
            ASSERT_TRUE(SocialClient::IsInitialized());
        }
        const int initsBefore = SocialClient::InitCalls();
        engine::LogCapture log;
        Make();
        EXPECT_TRUE(engine::AnalyticsClient::IsInitialized());  // on enable, inside the creation
        Frame();  // the start
        // The client never answers inside the call that asked it.
        if (!c.alreadyUp) {
            EXPECT_EQ(SocialClient::ActivateCalls(), 0);
        }
        Frame(2 + static_cast<int>(c.delay * 60));
        EXPECT_EQ(SocialClient::InitCalls() - initsBefore, c.alreadyUp ? 0 : 1);
        EXPECT_EQ(SocialClient::ActivateCalls(), c.activations);
        ASSERT_EQ(static_cast<int>(SocialClient::AppEvents().size()), c.events);
        if (c.events) {
            const auto& e = SocialClient::AppEvents()[0];
            EXPECT_EQ(e.name, SocialClient::kEventNameActivatedApp);
            EXPECT_FALSE(e.value.has_value());
            EXPECT_EQ(e.params, (SocialClient::Params{{SocialClient::kParameterContentId, "App_Activated_Success"}}));
            // The app event also reaches the analytics file.
            EXPECT_EQ(engine::AnalyticsClient::RecentEvents().back()["event"], std::string("social:") + e.name);
        }
        EXPECT_EQ(log.Count("social client failed to initialise"), c.failLines);
    }
}

TEST_F(SocialAnalyticsManagerTest, GameTimeStandsStillWhileTheClientCoversTheGameAndRealTimeGoesOn) {
    SocialAnalyticsManager* m = Make();
    Frame(3);
    int scaledFired = 0;
    m->Invoke([&] { ++scaledFired; }, 0.5f);  // half a second of game time
    SocialClient::SimulateOverlay(2.0);
    const float gameTime = engine::Time::time;
    const double realTime = engine::Time::realtimeSinceStartup;
    Frame(2);
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    Frame(60);  // a second of real time under the client's screen
    EXPECT_EQ(scaledFired, 0);
    EXPECT_NEAR(engine::Time::time, gameTime, 0.05f);
    EXPECT_GT(engine::Time::realtimeSinceStartup - realTime, 1.0);
    ASSERT_TRUE(RunUntil([] { return engine::Time::timeScale == 1.0f; }, 120));
    Frame(40);
    EXPECT_EQ(scaledFired, 1);
}

TEST_F(SocialAnalyticsManagerTest, ACopyInAReloadedSceneRemovesItselfAndStartsNothing) {
    SocialAnalyticsManager* first = Make();
    Frame(3);
    const int inits = SocialClient::InitCalls(), activations = SocialClient::ActivateCalls();
    engine::Handle<SocialAnalyticsManager> second(Make());
    EXPECT_TRUE(second->IsDuplicate());
    Frame(3);
    EXPECT_FALSE(second);
    EXPECT_EQ(SocialAnalyticsManager::instance.Get(), first);
    EXPECT_TRUE(first->gameObject()->dontDestroyOnLoad);
    EXPECT_EQ(SocialClient::InitCalls(), inits);
    EXPECT_EQ(SocialClient::ActivateCalls(), activations);
    // Every enable asks the analytics client to start; it starts once.
    engine::LogCapture log;
    first->SetEnabled(false);
    first->SetEnabled(true);
    EXPECT_GE(engine::AnalyticsClient::InitializeCalls(), 2);
    EXPECT_EQ(log.Count("analytics: client started"), 0);
}

}  // namespace
