#pragma once
// Least form: the ad mediator's three calls as the flow uses them, with no ad network behind them:
// an interstitial is never shown, so its callback runs at once inside the call, and a rewarded video
// counts as watched and earns its reward at once. The ads issue replaces it with the real mediator.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class AdsMediationController : public engine::Component {
public:
    static inline engine::Handle<AdsMediationController> instance;

    // Test switches: whether a rewarded video can be shown, and whether a shown one earns its reward.
    bool rewardedVideoReady = true;
    bool rewardEarned = true;
    // Requests seen, for whoever checks the flow's calls.
    int interstitialRequests = 0;
    int rewardedRequests = 0;

    void Awake() override;
    void OnDestroy() override;

    // Runs the callback exactly once; at once, since no interstitial is ever shown here.
    void ShowInterstitialsAdsNEW(std::function<void()> callback = nullptr);
    // Runs the callback only when a shown video earns its reward; never when none can be shown.
    void ShowRewardedVideoForAReward(std::function<void()> callback);
    bool isRewardedVideoReady() const { return rewardedVideoReady; }
};
