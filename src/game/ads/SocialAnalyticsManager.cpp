/*
 * Brings up the analytics client on enable and the social client on start, for the one manager
 * that won the instance claim in Awake. The social client reports back through two callbacks, one
 * for the end of initialisation and one for its screen covering or leaving the game.
 */
#include "game/ads/SocialAnalyticsManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/SocialClient.h"
#include "game/common/PersistentInstance.h"

REGISTER_COMPONENT(SocialAnalyticsManager);

void SocialAnalyticsManager::Awake() {
    if (!ClaimPersistentInstance(instance, this)) {
        isDuplicate = true;
        return;
    }
}

void SocialAnalyticsManager::OnEnable() {
    if (isDuplicate) return;
    engine::AnalyticsClient::Initialize();
}

void SocialAnalyticsManager::Start() {
    if (isDuplicate) return;
    if (engine::SocialClient::IsInitialized()) {
        // A client that is already running is only activated; the app event is logged solely on
        // the path through Init.
        engine::SocialClient::ActivateApp();
        return;
    }
    // The client answers on a later frame; by then this manager may be gone.
    engine::Handle<SocialAnalyticsManager> self(this);
    engine::SocialClient::Init(
        [self] {
            if (SocialAnalyticsManager* m = self.Get()) m->OnSocialInitComplete();
        },
        [self](bool shown) {
            if (SocialAnalyticsManager* m = self.Get()) m->OnSocialHideGame(shown);
            // Without the manager nobody else would give the game its time back.
            else if (shown) engine::Time::timeScale = 1;
        });
}

void SocialAnalyticsManager::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}

void SocialAnalyticsManager::OnSocialInitComplete() {
    // Completion does not imply success, so the state is checked again before the client is used.
    if (!engine::SocialClient::IsInitialized()) {
        engine::Log::Info("social client failed to initialise; the game goes on without it");
        return;
    }
    engine::SocialClient::ActivateApp();
    engine::SocialClient::LogAppEvent(engine::SocialClient::kEventNameActivatedApp, std::nullopt,
                                      {{engine::SocialClient::kParameterContentId, "App_Activated_Success"}});
}

// Showing the game again sets the scale to 1, whatever it was before the game was hidden.
void SocialAnalyticsManager::OnSocialHideGame(bool isGameShown) { engine::Time::timeScale = isGameShown ? 1.0f : 0.0f; }
