#pragma once
// The one way the game shows full-screen ads: interstitials between races and rewarded videos for a
// reward, over two ad networks (engine/services/AdNetworks), with the interval between interstitials,
// the secondary network's loaders and reload waits, and the primary banner.
//
// Ads are modal: while one is on screen game input is blocked, so no second request can come from
// the player; a request refused for any reason runs its own callback and never touches the callback
// of an ad that is showing.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/services/AdNetworks.h"

class AdsMediationController : public engine::Component, public engine::ads::PrimaryAdListener {
public:
    static inline engine::Handle<AdsMediationController> instance;
    static constexpr const char* PREF_HAS_CHECKED_ADS_STATE = "CHECKED_STs";

    // Shared by the whole run; they survive scene loads.
    static inline bool adsEnabled = true;
    static inline float interstitialInterval = 30;
    static inline float lastInterstitialShowTime = 0;
    static inline float lastInterstitialLoadTime = -35;
    static inline float lastRewardedLoadTime = -35;
    static inline float lastBannerLoadTime = -35;
    // Whether the device can reach the internet; tests replace it.
    static inline std::function<bool()> internetReachable;
    static void ResetStatics();

    // Account configuration, from the "ads" service settings (empty as shipped).
    static std::string PrimaryGameId();
    static std::string SecondaryInterstitialId();
    static std::string SecondaryRewardedId();
    static std::string SecondaryBannerId();

    bool activateAdsDirectly = false;
    bool useBanner = true;
    bool activatePrimaryTestMode = false;
    bool testingSecondaryOnly = false;
    template <class V>
    void Fields(V& v) {
        v("activateAdsDirectly", activateAdsDirectly);
        v("useBanner", useBanner);
        v("activatePrimaryTestMode", activatePrimaryTestMode);
        v("testingSecondaryOnly", testingSecondaryOnly);
    }

    float interstitialReloadGap = 15;
    float rewardedReloadGap = 15;
    float bannerReloadGap = 30;
    bool interstitialReloadPending = false;
    bool rewardedReloadPending = false;
    bool bannerReloadPending = false;

    // What runs when the interstitial on screen ends, and when the rewarded video earns its reward.
    std::function<void()> InterstitialCloseCallback = [] {};
    std::function<void()> rewardCallback = [] {};
    bool secondaryInterstitialLoaded = false;
    bool secondaryRewardedLoaded = false;
    bool secondaryInterstitialClosed = false;
    bool secondaryRewardedClosed = false;

    void Awake() override;
    void OnDestroy() override;

    // Runs onClosed exactly once: at once when no interstitial is shown, after the ad when one is.
    void ShowInterstitialsAdsNEW(std::function<void()> onClosed = nullptr);
    // Runs onRewarded only when a shown video is watched to its end; never when none can be shown.
    void ShowRewardedVideoForAReward(std::function<void()> onRewarded);
    bool isRewardedVideoReady() const;

    void InitPrimaryNetwork();
    void InitSecondaryNetwork();
    void LoadSecondaryInterstitial();
    void LoadSecondaryRewardedVideo();
    void LoadSecondaryBanner();

    void OnPrimaryAdReady(const std::string& placement) override;
    void OnPrimaryAdStarted(const std::string& placement) override;
    void OnPrimaryAdError(const std::string& message) override;
    void OnPrimaryAdFinished(const std::string& placement, engine::ads::ShowResult result) override;

    // The secondary ads of the moment (empty when none), for whoever checks what is loaded or shown.
    engine::ads::SecondaryInterstitialAd* SecondaryInterstitial() const { return secondaryInterstitial.Get(); }
    engine::ads::SecondaryRewardedAd* SecondaryRewarded() const { return secondaryRewarded.Get(); }
    engine::ads::SecondaryBannerAd* SecondaryBanner() const { return secondaryBanner.Get(); }
    // Which kind of ad of this mediator is on screen now.
    bool InterstitialShowing() const { return interstitialShowing; }
    bool RewardedShowing() const { return rewardedShowing; }

private:
    engine::Routine PrimaryBannerShowRoutine();
    engine::Routine InterstitialReloadRoutine();
    engine::Routine RewardedReloadRoutine();
    engine::Routine BannerReloadRoutine();
    void ShowSecondaryInterstitial();
    void ShowSecondaryRewardedVideo();
    void ShowPrimary(const char* placement);
    void InterstitialEnded(const char* how);
    void SecondaryInterstitialClosedHandler();
    void SecondaryRewardedClosedHandler();
    void SecondaryInterstitialDestroyedHandler();
    void SecondaryRewardedDestroyedHandler();
    // Offline: the loader tries again after 10 s of game time, one retry at a time per kind.
    bool Offline(bool& retryPending, void (AdsMediationController::*loader)());
    static float Now();
    static void RunAndClear(std::function<void()>& callback);

    engine::Handle<engine::ads::SecondaryInterstitialAd> secondaryInterstitial;
    engine::Handle<engine::ads::SecondaryRewardedAd> secondaryRewarded;
    engine::Handle<engine::ads::SecondaryBannerAd> secondaryBanner;
    bool interstitialShowing = false;
    bool rewardedShowing = false;
    bool interstitialOfflineRetry = false;
    bool rewardedOfflineRetry = false;
    bool bannerOfflineRetry = false;
    bool duplicate = false;
};
