#include "game/common/GameStatics.h"

#include "game/ads/AdsMediationController.h"
#include "game/ads/AdsStateController.h"
#include "game/ads/AnalyticsManager.h"
#include "game/ads/SocialAnalyticsManager.h"
#include "game/ads/ZarnRatingController.h"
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
#include "game/flow/TimerTevo.h"
#include "game/ui/TesterPanel.h"
#include "game/racers/StoreManager.h"
#include "game/ui/UiManagerNew.h"
#include "game/standings/RankingManager.h"
#include "game/ui/MainMenuUi.h"
#include "game/ui/MultiLanguageControl.h"

void ResetGameStatics() {
    // Events are cleared, not replaced: a cleared event keeps counting its subscription ids, so an id
    // kept from before (SeasonProgress keeps two) can never remove a newer subscriber.
    GameManager::StartSearchingEvent.Clear();
    GameManager::LevelCreatedEvent.Clear();
    GameManager::GameStartedEvent.Clear();
    GameManager::GameFinishedEvent.Clear();
    GameManager::LoadingFinishedEvent.Clear();
    GameManager::GoldCountChanged.Clear();
    Controller::LapFinishedEvent.Clear();
    GameUI::MultiLanguageControl::OnLanguageChanged.Clear();

    SeasonProgress& season = SeasonProgress::Instance();
    season.SeasonChanged.Clear();
    season.StageChanged.Clear();
    season.StageReset.Clear();
    season.lastResult = SeasonResult::Failed;

    RecordManager& records = RecordManager::Instance();
    records.ClockTicked.Clear();
    records.Reload();

    // Handles read empty once their target dies anyway; cleared here so that a reset with objects
    // still alive lets the next scene's managers claim the slot.
    GameManager::Instance = nullptr;
    ThemeManager::Instance = nullptr;
    BasicCoroutineHandler::Instance = nullptr;
    RankingManager::Instance = nullptr;
    CameraFollower::main = nullptr;
    CoinManager::instance = nullptr;
    AdsMediationController::ResetStatics();
    AdsStateController::instance = nullptr;
    SettingsManager::instance = nullptr;
    TimerTevo::instance = nullptr;
    GameUI::TesterPanel::testerSettingsOn = false;
    StoreManager::Instance = nullptr;
    AiSkinManager::instance = nullptr;
    GameUI::UiManagerNew::Instance = nullptr;
    GameUI::MainMenuUi::Instance = nullptr;
    GameUI::MultiLanguageControl::ResetStatics();

    FirebaseController::ResetToDefaults();
    GameManager::DEVELOPMENT_MODE = false;
    // Filled from the environment on first use; a fresh start reads it again.
    GameManager::privacyPolicyUrl.clear();
    PlayerData::minJumpTapHeight = 0.0f;
    AnalyticsManager::instance = nullptr;
    SocialAnalyticsManager::instance = nullptr;
    ZarnRatingController::instance = nullptr;
    RatingRequestCounter::count = 0;
}
