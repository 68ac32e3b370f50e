// ResetGameStatics against the real statics: fill them the way a race does, reset with the objects
// still alive, and nothing may be left behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameTestBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/Prefs.h"
#include "game/ads/AdsMediationController.h"
#include "game/ads/AdsStateController.h"
#include "game/ads/AnalyticsManager.h"
#include "game/ads/SocialAnalyticsManager.h"
#include "game/ads/ZarnRatingController.h"
#include "game/common/GameStatics.h"
#include "game/flow/BasicCoroutineHandler.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/GameManager.h"
#include "game/flow/ThemeManager.h"
#include "game/progress/PlayerData.h"
#include "game/progress/RecordManager.h"
#include "game/progress/SeasonProgress.h"
#include "game/props/CoinManager.h"
#include "game/racers/AiSkinManager.h"
#include "game/racers/CameraFollower.h"
#include "game/racers/Controller.h"
#include "game/racers/SettingsManager.h"
#include "game/racers/StoreManager.h"
#include "game/ui/UiManagerNew.h"
#include "game/standings/RankingManager.h"
#include "game/ui/MainMenuUi.h"
#include "game/ui/MultiLanguageControl.h"

namespace {

// Two tables drive the checks of ResetGameStatics: one pairs each listed event with functions that
// subscribe to it and count its handlers, the other pairs each listed manager slot with functions
// that fill it and read it. The tests first prove that the state is filled, then reset and look
// again, so a static that was never set cannot pass by accident. Two further tests cover plain
// values and the subscription ids that SeasonProgress keeps. Singletons are reached through the
// same references before and after the reset, which therefore has to clear them in place.
struct Listener : engine::Component {};

// The events differ in their argument lists. Hiding the event type behind std::function lets one
// loop handle them all.
struct EventCase {
    std::string name;
    std::function<void(const engine::Component*)> subscribe;  // one handler bound to the owner, one unbound
    std::function<size_t()> count;
};

// The event is captured by reference, so the count is that of the live event and not of a copy.
// The event must outlive the returned case, which holds for statics and for members of the
// singletons.
template <class... A>
EventCase On(std::string name, engine::Event<A...>& e) {
    return {std::move(name),
            [&e](const engine::Component* owner) {
                e.Subscribe(owner, [](A...) {});
                // This handler has no owner that could take it along when destroyed, so clearing
                // by owner alone would leave it behind and the count would be 1.
                e.Subscribe([](A...) {});
            },
            [&e] { return e.Count(); }};
}

// The list is written by hand: a new static event is covered only once it has a line here.
std::vector<EventCase> AllEvents() {
    // These events are members of the singleton, so the references captured below stay good across
    // the reset only while the same instance remains.
    SeasonProgress& season = SeasonProgress::Instance();
    return {
        On("GameManager::StartSearchingEvent", GameManager::StartSearchingEvent),
        On("GameManager::LevelCreatedEvent", GameManager::LevelCreatedEvent),
        On("GameManager::GameStartedEvent", GameManager::GameStartedEvent),
        On("GameManager::GameFinishedEvent", GameManager::GameFinishedEvent),
        On("GameManager::LoadingFinishedEvent", GameManager::LoadingFinishedEvent),
        On("GameManager::GoldCountChanged", GameManager::GoldCountChanged),
        On("Controller::LapFinishedEvent", Controller::LapFinishedEvent),
        On("MultiLanguageControl::OnLanguageChanged", GameUI::MultiLanguageControl::OnLanguageChanged),
        On("SeasonProgress::SeasonChanged", season.SeasonChanged),
        On("SeasonProgress::StageChanged", season.StageChanged),
        On("SeasonProgress::StageReset", season.StageReset),
        On("RecordManager::ClockTicked", RecordManager::Instance().ClockTicked),
    };
}

// Both functions return the common base pointer, so managers of unrelated classes fit in one table
// and can be compared by address.
struct HandleCase {
    std::string name;
    std::function<engine::Component*()> create;  // a new manager on a new object; it claims the static itself
    std::function<engine::Component*()> held;    // what the static refers to
};

template <class T>
HandleCase Claim(std::string name, engine::Handle<T>& h) {
    // The name is copied here, not moved as in On, because the next initialiser captures it too
    // and braces are evaluated from left to right. The handle is captured by reference so that
    // held reads the static as it is after the reset.
    return {name,
            [name]() -> engine::Component* { return engine::Engine::CreateObject(name)->template AddComponent<T>(); },
            [&h]() -> engine::Component* { return h.Get(); }};
}

}  // namespace

class GameStaticsTest : public GameTestBase {
protected:
    void SetUp() override {
        GameTestBase::SetUp();
        // The best-time check below expects 0 from an empty store, so a time saved by an earlier
        // test must not be there to be read back.
        engine::Prefs::DeleteAll();
    }
};

TEST_F(GameStaticsTest, EveryEventLosesItsSubscribersWhileTheirOwnerIsStillAlive) {
    const Listener* owner = engine::Engine::CreateObject("listener")->AddComponent<Listener>();
    const auto events = AllEvents();
    for (const auto& e : events) {
        e.subscribe(owner);
        // Exactly 2 also requires that the event was empty before. A handler left over from set-up
        // would already show here.
        ASSERT_EQ(e.count(), 2u) << e.name;
    }
    ResetGameStatics();
    for (const auto& e : events) EXPECT_EQ(e.count(), 0u) << e.name;
}

TEST_F(GameStaticsTest, EverySingleManagerSlotIsFreedForTheNextScene) {
    engine::LogCapture quiet;  // bare managers without their scene complain; that is not the subject
    const std::vector<HandleCase> cases = {
        Claim("GameManager", GameManager::Instance),
        Claim("ThemeManager", ThemeManager::Instance),
        Claim("BasicCoroutineHandler", BasicCoroutineHandler::Instance),
        Claim("RankingManager", RankingManager::Instance),
        Claim("CameraFollower", CameraFollower::main),
        Claim("CoinManager", CoinManager::instance),
        Claim("AdsMediationController", AdsMediationController::instance),
        Claim("AdsStateController", AdsStateController::instance),
        Claim("AnalyticsManager", AnalyticsManager::instance),
        Claim("SocialAnalyticsManager", SocialAnalyticsManager::instance),
        Claim("ZarnRatingController", ZarnRatingController::instance),
        Claim("SettingsManager", SettingsManager::instance),
        Claim("StoreManager", StoreManager::Instance),
        Claim("AiSkinManager", AiSkinManager::instance),
        Claim("UiManagerNew", GameUI::UiManagerNew::Instance),
        Claim("MainMenuUi", GameUI::MainMenuUi::Instance),
        Claim("MultiLanguageControl", GameUI::MultiLanguageControl::Instance),
    };
    for (const auto& c : cases) {
        engine::Component* first = c.create();
        // A manager that never claims its slot would pass the null check after the reset, so the
        // claim is proved first.
        ASSERT_EQ(c.held(), first) << c.name;
    }
    ResetGameStatics();
    for (const auto& c : cases) {
        EXPECT_EQ(c.held(), nullptr) << c.name;
        // The old manager still lives; a new one must still take the slot, not defer to it.
        engine::Component* second = c.create();
        EXPECT_EQ(c.held(), second) << c.name;
    }
}

TEST_F(GameStaticsTest, TuningFlagsCountersAndCachedValuesReturnToTheirStartUpValues) {
    // Each value set from here on differs from the one expected after the reset, so a static that
    // the reset misses fails its check.
    FirebaseController::ClassicModeOn = true;
    FirebaseController::MapIDList = "3";
    FirebaseController::BattleRoyalePlayerCount = 2;
    GameManager::DEVELOPMENT_MODE = true;
    GameManager::privacyPolicyUrl = "http://example.invalid/policy";
    PlayerData::minJumpTapHeight = 200.0f;
    RatingRequestCounter::count = 3;
    SeasonProgress::Instance().lastResult = SeasonResult::SeasonCompleted;
    RecordManager& records = RecordManager::Instance();
    records.StartClock();
    // Set after StartClock, so that starting the clock cannot overwrite it.
    records.elapsed = 12.5f;
    // A best time held in memory only: after the reset the store (empty) must be read again.
    records.GetRecords().SetBestTime(0, 40.0f);

    ResetGameStatics();

    EXPECT_FALSE(FirebaseController::ClassicModeOn);
    EXPECT_EQ(FirebaseController::MapIDList, "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15");
    EXPECT_EQ(FirebaseController::BattleRoyalePlayerCount, 4);
    EXPECT_FALSE(GameManager::DEVELOPMENT_MODE);
    EXPECT_EQ(GameManager::privacyPolicyUrl, "");
    EXPECT_EQ(PlayerData::minJumpTapHeight, 0.0f);
    EXPECT_EQ(RatingRequestCounter::count, 0);
    EXPECT_EQ(SeasonProgress::Instance().lastResult, SeasonResult::Failed);
    EXPECT_FALSE(records.isRunning);
    EXPECT_EQ(records.GetElapsedTime(), 0.0f);
    EXPECT_EQ(records.GetRecords().GetBestTime(0), 0.0f);
}

// SeasonProgress keeps the ids of its two subscriptions across the reset and drops them by id when it
// subscribes again; a reset that restarted the ids would let that drop someone else's handler.
TEST_F(GameStaticsTest, AnIdKeptFromBeforeTheResetNeverRemovesANewerSubscriber) {
    SeasonProgress& season = SeasonProgress::Instance();
    ResetGameStatics();
    season.SubscribeToGame();
    // The handlers are gone now, but season still holds the two ids it was given for them.
    ResetGameStatics();
    GameManager::GameFinishedEvent.Subscribe([](GameMode, int) {});
    GameManager::LoadingFinishedEvent.Subscribe([] {});
    season.SubscribeToGame();
    // One handler is the lambda and one is season's. If ids began again after the reset, the
    // lambda could receive the id season still holds, SubscribeToGame would remove it, and the
    // count would be 1.
    EXPECT_EQ(GameManager::GameFinishedEvent.Count(), 2u);
    EXPECT_EQ(GameManager::LoadingFinishedEvent.Count(), 2u);
}
