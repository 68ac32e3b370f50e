#include "game/ads/AdsMediationController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

REGISTER_COMPONENT(AdsMediationController);

void AdsMediationController::Awake() {
    if (!instance) instance = this;
}

void AdsMediationController::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}

void AdsMediationController::ShowInterstitialsAdsNEW(std::function<void()> callback) {
    ++interstitialRequests;
    if (callback) callback();
}

void AdsMediationController::ShowRewardedVideoForAReward(std::function<void()> callback) {
    ++rewardedRequests;
    if (!rewardedVideoReady) {
        engine::Log::Info("rewarded video not ready");
        return;
    }
    if (rewardEarned && callback) callback();
}
