/*
 * Chooses between two ad networks for interstitials and rewarded videos, and keeps the secondary
 * network's ads loaded. A show request stores the caller's callback, marks the kind of ad as
 * showing and starts it; the network's later report clears the mark and then runs or drops the
 * callback. Secondary ads are one-shot components: each close or failure leads to a new load,
 * spaced by a minimum gap and retried while offline. One persistent instance owns all this, and
 * copies from reloaded scenes stay idle.
 */
#include "game/ads/AdsMediationController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/services/Application.h"
#include "engine/services/Prefs.h"
#include "engine/services/ServiceSettings.h"
#include "game/ads/AdOverlay.h"
#include "game/common/PersistentInstance.h"

REGISTER_COMPONENT(AdsMediationController);

using engine::ads::PrimaryAdNetwork;
using engine::ads::SecondaryAdNetwork;
using engine::ads::ShowResult;

namespace {
constexpr const char* kVideo = PrimaryAdNetwork::kInterstitialPlacement;
constexpr const char* kRewarded = PrimaryAdNetwork::kRewardedPlacement;

const char* ResultText(ShowResult r) {
    switch (r) {
        case ShowResult::Finished: return "finished";
        case ShowResult::Skipped: return "skipped";
        case ShowResult::Failed: return "failed";
    }
    // Reached only by a value outside the enumerators, which is reported as a failure.
    return "failed";
}
}  // namespace

void AdsMediationController::ResetStatics() {
    instance = nullptr;
    adsEnabled = true;
    interstitialInterval = 30;
    lastInterstitialShowTime = 0;
    // The load times start 35 seconds in the past, so a load at time 0 already counts 35 seconds
    // since the last one. The show time starts at 0 instead, which holds back interstitials for
    // the first interval.
    lastInterstitialLoadTime = lastRewardedLoadTime = lastBannerLoadTime = -35;
    internetReachable = nullptr;
    AdOverlay::instance = nullptr;
}

std::string AdsMediationController::PrimaryGameId() { return engine::ServiceSettings::String("ads", "primaryGameId", ""); }
std::string AdsMediationController::SecondaryInterstitialId() {
    return engine::ServiceSettings::String("ads", "secondaryInterstitialPlacement", "");
}
std::string AdsMediationController::SecondaryRewardedId() {
    return engine::ServiceSettings::String("ads", "secondaryRewardedPlacement", "");
}
std::string AdsMediationController::SecondaryBannerId() {
    return engine::ServiceSettings::String("ads", "secondaryBannerPlacement", "");
}

// The interval and gap tests subtract two of these readings, so the stored times must come from
// here too.
float AdsMediationController::Now() { return static_cast<float>(engine::Time::realtimeSinceStartup); }

void AdsMediationController::RunAndClear(std::function<void()>& callback) {
    if (!callback) return;
    // Cleared before it runs: what it starts may ask for the next ad.
    std::function<void()> run = std::move(callback);
    // A moved-from std::function is left in an unspecified state, so it has to be emptied
    // explicitly for later tests of the callback to hold.
    callback = nullptr;
    run();
}

// ================================================================ creation

void AdsMediationController::Awake() {
    if (activateAdsDirectly || activatePrimaryTestMode) {
        // Writing the key here makes the HasKey test below succeed, so either switch starts the
        // networks during this same Awake. That test looks at the key's presence, not at its
        // value.
        engine::Prefs::SetInt(PREF_HAS_CHECKED_ADS_STATE, 1);
        if (activatePrimaryTestMode) interstitialInterval = 1;
    }
    if (!ClaimPersistentInstance(instance, this)) {
        // A reloaded scene's copy: the first mediator keeps the networks; this one does nothing more.
        duplicate = true;
        return;
    }
    // The overlay is built before the networks start, so it is there for the first ad or banner.
    AdOverlay::Create(gameObject());
    if (engine::Prefs::HasKey(PREF_HAS_CHECKED_ADS_STATE)) {
        InitPrimaryNetwork();
        InitSecondaryNetwork();
        StartRoutine(PrimaryBannerShowRoutine());
    } else {
        // With ads off, an interstitial request is refused at once and its callback still runs, so
        // the caller carries on.
        adsEnabled = false;
    }
}

void AdsMediationController::OnDestroy() {
    // A duplicate never became a listener and does not own the instance, so it has nothing to
    // undo.
    if (duplicate) return;
    PrimaryAdNetwork::RemoveListener(this);
    if (instance.Get() == this) instance = nullptr;
}

void AdsMediationController::InitPrimaryNetwork() {
    // Listening starts before Initialize so that a report made during initialisation is not lost.
    PrimaryAdNetwork::AddListener(this);
    PrimaryAdNetwork::Initialize(PrimaryGameId(), activatePrimaryTestMode);
    adsEnabled = true;
}

void AdsMediationController::InitSecondaryNetwork() {
    SecondaryAdNetwork::Initialize();
    if (useBanner) LoadSecondaryBanner();
    LoadSecondaryInterstitial();
    LoadSecondaryRewardedVideo();
}

// ================================================================ interstitials

void AdsMediationController::ShowInterstitialsAdsNEW(std::function<void()> onClosed) {
    // A refusal runs its own callback only: the callback of an ad on screen stays for that ad.
    auto refuse = [&](const char* why) {
        engine::Log::Info(std::string("ads: interstitial not shown (") + why + ")");
        if (onClosed) onClosed();
    };
    // The checks run in order and change no state when they refuse; in particular a refusal does
    // not restart the interval. The callback runs once either way: at once on a refusal, or after
    // the ad ends.
    if (!adsEnabled) return refuse("ads are off");
    if (engine::ads::AdScreen::Current() || interstitialShowing || rewardedShowing) return refuse("an ad is on screen");
    if (!PrimaryAdNetwork::IsReady(kVideo) && !secondaryInterstitialLoaded) {
        // The caller is released first and does not wait for the loads, which only serve a later
        // request.
        refuse("none loaded");
        PrimaryAdNetwork::Load(kVideo);
        LoadSecondaryInterstitial();
        return;
    }
    const float now = Now();
    // The bound is inclusive: with the last show at 100 and an interval of 30, a request at 130 is
    // refused and one at 130.5 goes through.
    if (now - lastInterstitialShowTime <= interstitialInterval) return refuse("too soon after the last one");
    lastInterstitialShowTime = now;
    InterstitialCloseCallback = std::move(onClosed);
    const int draw = engine::Random::Int(0, 1);
    // At least one network has an ad by this point. A draw of 0 prefers the primary, any other
    // draw the secondary, and the preferred one starts a load and gives way if it has none.
    // testingSecondaryOnly therefore still falls back to the primary when the secondary is not
    // loaded.
    if (draw == 0 && !testingSecondaryOnly) {
        if (PrimaryAdNetwork::IsReady(kVideo)) {
            ShowPrimary(kVideo);
        } else {
            PrimaryAdNetwork::Load(kVideo);
            ShowSecondaryInterstitial();
        }
    } else if (secondaryInterstitialLoaded) {
        ShowSecondaryInterstitial();
    } else {
        LoadSecondaryInterstitial();
        ShowPrimary(kVideo);
    }
}

void AdsMediationController::ShowPrimary(const char* placement) {
    // Compared as strings, because comparing the two char pointers would test addresses and not
    // text. The matching flag is set before Show, since OnPrimaryAdFinished ignores a result that
    // arrives while the flag is false.
    const bool rewarded = std::string(placement) == kRewarded;
    (rewarded ? rewardedShowing : interstitialShowing) = true;
    engine::Log::Info(std::string("ads: ") + (rewarded ? "rewarded video" : "interstitial") + " shown (primary)");
    PrimaryAdNetwork::Show(placement);
}

void AdsMediationController::ShowSecondaryInterstitial() {
    engine::ads::SecondaryInterstitialAd* ad = secondaryInterstitial.Get();
    if (!secondaryInterstitialLoaded || !ad) {
        LoadSecondaryInterstitial();
        return;
    }
    // A loaded ad is used up by one show, so the flag drops before Show and the next request
    // cannot pick the same ad again.
    secondaryInterstitialLoaded = false;
    interstitialShowing = true;
    engine::Log::Info("ads: interstitial shown (secondary)");
    ad->Show();
}

void AdsMediationController::InterstitialEnded(const char* how) {
    // Cleared before the callback runs, so that a request made from inside it is not refused
    // because of this flag.
    interstitialShowing = false;
    engine::Log::Info(std::string("ads: interstitial closed (") + how + ")");
    RunAndClear(InterstitialCloseCallback);
}

// ================================================================ rewarded videos

void AdsMediationController::ShowRewardedVideoForAReward(std::function<void()> onRewarded) {
    // Unlike an interstitial, a refused video does not run its callback, because running it would
    // grant the reward. No interval applies here either.
    if (engine::ads::AdScreen::Current() || interstitialShowing || rewardedShowing) {
        engine::Log::Info("ads: rewarded video not shown (an ad is on screen)");
        return;
    }
    const int draw = engine::Random::Int(0, 1);
    bool shown = true;
    // The draw sets the preferred network as for interstitials, but nothing has checked that
    // either has a video, so each branch can end with none shown. The callback is stored only
    // right before a show; an unavailable video leaves rewardCallback as it was.
    if (draw == 1 || testingSecondaryOnly) {
        if (secondaryRewardedLoaded) {
            rewardCallback = std::move(onRewarded);
            ShowSecondaryRewardedVideo();
        } else {
            // The missing secondary video is requested for next time while the primary is tried
            // for this one.
            LoadSecondaryRewardedVideo();
            if (PrimaryAdNetwork::IsReady(kRewarded)) {
                rewardCallback = std::move(onRewarded);
                ShowPrimary(kRewarded);
            } else {
                PrimaryAdNetwork::Load(kRewarded);
                shown = false;
            }
        }
    } else if (PrimaryAdNetwork::IsReady(kRewarded)) {
        rewardCallback = std::move(onRewarded);
        ShowPrimary(kRewarded);
    } else {
        PrimaryAdNetwork::Load(kRewarded);
        if (secondaryRewardedLoaded) {
            rewardCallback = std::move(onRewarded);
            ShowSecondaryRewardedVideo();
        } else {
            LoadSecondaryRewardedVideo();
            shown = false;
        }
    }
    if (!shown) engine::Log::Info("ads: rewarded video not available, no reward");
}

void AdsMediationController::ShowSecondaryRewardedVideo() {
    engine::ads::SecondaryRewardedAd* ad = secondaryRewarded.Get();
    if (!secondaryRewardedLoaded || !ad) {
        LoadSecondaryRewardedVideo();
        return;
    }
    // The loaded flag is spent and the showing flag raised before Show, so both are right for a
    // report that arrives during the call.
    secondaryRewardedLoaded = false;
    rewardedShowing = true;
    engine::Log::Info("ads: rewarded video shown (secondary)");
    ad->Show();
}

bool AdsMediationController::isRewardedVideoReady() const {
    // Both the flag and the live handle are needed, the same pair that ShowSecondaryRewardedVideo
    // checks before it shows.
    return (secondaryRewardedLoaded && secondaryRewarded) || PrimaryAdNetwork::IsReady(kRewarded);
}

// ================================================================ the primary network's reports

void AdsMediationController::OnPrimaryAdReady(const std::string&) {}
// Readiness is queried with IsReady when an ad is wanted, so ready and started reports need no
// handling.
void AdsMediationController::OnPrimaryAdStarted(const std::string&) {}

void AdsMediationController::OnPrimaryAdError(const std::string& message) {
    engine::Log::Warning(engine::Excerpt(message));
}

void AdsMediationController::OnPrimaryAdFinished(const std::string& placement, ShowResult result) {
    // Only Finished counts as watched; Skipped and Failed both lose the reward. A placement that
    // is neither the rewarded nor the interstitial one falls through both branches and is ignored.
    const bool watched = result == ShowResult::Finished;
    if (placement == kRewarded) {
        // A report with no video of ours on screen (a repeat, a stray) grants nothing.
        const bool ours = rewardedShowing;
        // Cleared before the callback, so a second report for the same video finds the flag down
        // and grants nothing.
        rewardedShowing = false;
        if (!ours) return;
        if (watched) {
            engine::Log::Info("ads: rewarded video watched, reward granted (primary)");
            RunAndClear(rewardCallback);
            if (InterstitialCloseCallback) RunAndClear(InterstitialCloseCallback);
        } else {
            engine::Log::Info(std::string("ads: rewarded video not watched, no reward (primary, ") + ResultText(result) + ")");
            // Dropped without running, so that a later video cannot pay out this reward.
            rewardCallback = nullptr;
            PrimaryAdNetwork::Load(kRewarded);
        }
    } else if (placement == kVideo) {
        if (!interstitialShowing) return;
        // The temporary string lives until the end of this statement, so the pointer stays valid
        // for the whole call, callback included.
        InterstitialEnded((std::string("primary, ") + ResultText(result)).c_str());
        if (!watched) PrimaryAdNetwork::Load(kVideo);
    }
}

// ================================================================ the secondary network's reports

void AdsMediationController::SecondaryInterstitialClosedHandler() {
    // Set before Dispose, so that a screen-destroyed report raised while disposing is not handled
    // as a second close.
    secondaryInterstitialClosed = true;
    if (auto* ad = secondaryInterstitial.Get()) ad->Dispose();
    // From here on the old ad no longer matches the current handle, and its late reports are
    // dropped.
    secondaryInterstitial = nullptr;
    InterstitialEnded("secondary");
    secondaryInterstitialLoaded = false;
    LoadSecondaryInterstitial();
}

// Follows the interstitial's close, with the reward in place of the close callback. The showing
// flag falls before the reward runs, so the reward code may ask for another ad.
void AdsMediationController::SecondaryRewardedClosedHandler() {
    secondaryRewardedClosed = true;
    if (auto* ad = secondaryRewarded.Get()) ad->Dispose();
    secondaryRewarded = nullptr;
    rewardedShowing = false;
    // This network lets its rewarded video close only once watched to the end.
    engine::Log::Info("ads: rewarded video watched, reward granted (secondary)");
    RunAndClear(rewardCallback);
    secondaryRewardedLoaded = false;
    LoadSecondaryRewardedVideo();
}

void AdsMediationController::SecondaryInterstitialDestroyedHandler() {
    // The flag goes down at the impression and up at the close, so a destroyed screen matters only
    // if the ad was shown and not yet closed.
    if (secondaryInterstitialClosed) return;
    engine::Log::Info("Interstitial activity destroyed without being closed first.");
    engine::Log::Info("Game should resume.");
    // Counts as a close, so that the game does resume.
    SecondaryInterstitialClosedHandler();
}

// Does the clean-up of a close without the payout: the callback is discarded unrun, and a new
// video is requested.
void AdsMediationController::SecondaryRewardedDestroyedHandler() {
    if (secondaryRewardedClosed) return;
    engine::Log::Info("Rewarded video activity destroyed without being closed first.");
    engine::Log::Info("Game should resume. User should not get a reward.");
    secondaryRewardedClosed = true;
    if (auto* ad = secondaryRewarded.Get()) ad->Dispose();
    secondaryRewarded = nullptr;
    rewardedShowing = false;
    rewardCallback = nullptr;
    secondaryRewardedLoaded = false;
    LoadSecondaryRewardedVideo();
}

// ================================================================ loaders

bool AdsMediationController::Offline(bool& retryPending, void (AdsMediationController::*loader)()) {
    // The internetReachable function replaces the engine's own check whenever one is set.
    const bool reachable = internetReachable ? internetReachable() : engine::Application::internetReachable();
    if (reachable) return false;
    // Each loader passes its own flag, so repeated calls while offline share one timer per loader.
    // After 10 seconds the flag is lowered before the loader runs again, which lets a loader that
    // is still offline book the next try.
    if (!retryPending) {
        retryPending = true;
        // The timer holds a handle because the controller may be gone when it fires. The flag
        // pointer aims at a member of the controller, so it is used only after the handle has
        // proved live.
        engine::Handle<AdsMediationController> self(this);
        bool* flag = &retryPending;
        Invoke([self, flag, loader] {
            AdsMediationController* m = self.Get();
            if (!m) return;
            *flag = false;
            (m->*loader)();
        }, 10.0f);
    }
    return true;
}

void AdsMediationController::LoadSecondaryInterstitial() {
    // Offline comes first: nothing is disposed of or created without a connection, and the load
    // time stays untouched.
    if (Offline(interstitialOfflineRetry, &AdsMediationController::LoadSecondaryInterstitial)) return;
    if (secondaryInterstitialLoaded) return;
    // Never replace the ad on screen: its close reloads.
    if (auto* cur = secondaryInterstitial.Get(); cur && cur->IsShowing()) return;
    // Too early, so the routine tries again later. Calls that keep arriving within the gap do not
    // pile up, because the routine lets only one wait run.
    if (Now() - lastInterstitialLoadTime < interstitialReloadGap) {
        StartRoutine(InterstitialReloadRoutine());
        return;
    }
    // Whatever is left here is neither loaded nor on screen, for example an ad that failed to
    // load.
    if (auto* old = secondaryInterstitial.Get()) old->Dispose();
    auto* ad = gameObject()->AddComponent<engine::ads::SecondaryInterstitialAd>();
    ad->placementId = SecondaryInterstitialId();
    engine::Handle<AdsMediationController> self(this);
    engine::Handle<engine::ads::SecondaryInterstitialAd> h(ad);
    // Reports from an ad that is no longer the current one are stale.
    auto current = [self, h]() -> AdsMediationController* {
        AdsMediationController* m = self.Get();
        return m && h && m->secondaryInterstitial == h ? m : nullptr;
    };
    ad->onLoaded = [current] {
        if (auto* m = current()) {
            m->secondaryInterstitialLoaded = true;
            engine::Log::Info("ads: secondary interstitial loaded");
        }
    };
    ad->onFailed = [current](const std::string& error) {
        if (auto* m = current()) {
            m->secondaryInterstitialLoaded = false;
            engine::Log::Info("ads: secondary interstitial failed to load: " + engine::Excerpt(error));
            // The failed ad stays current until the retry replaces it.
            m->StartRoutine(m->InterstitialReloadRoutine());
        }
    };
    // Lowered when the ad appears, which arms the destroyed handler for this showing.
    ad->onImpression = [current] {
        if (auto* m = current()) m->secondaryInterstitialClosed = false;
    };
    ad->onClosed = [current] {
        if (auto* m = current()) m->SecondaryInterstitialClosedHandler();
    };
    ad->onScreenDestroyed = [current] {
        if (auto* m = current()) m->SecondaryInterstitialDestroyedHandler();
    };
    // Assigned before Load, because a report raised during Load would otherwise fail the
    // current-ad check and be lost.
    secondaryInterstitial = ad;
    ad->Load();
    lastInterstitialLoadTime = Now();
}

// Takes the same steps as the interstitial loader, but with its own flags, gap and handles, so one
// kind waiting or failing does not hold up the other.
void AdsMediationController::LoadSecondaryRewardedVideo() {
    if (Offline(rewardedOfflineRetry, &AdsMediationController::LoadSecondaryRewardedVideo)) return;
    if (secondaryRewardedLoaded) return;
    if (auto* cur = secondaryRewarded.Get(); cur && cur->IsShowing()) return;
    if (Now() - lastRewardedLoadTime < rewardedReloadGap) {
        StartRoutine(RewardedReloadRoutine());
        return;
    }
    if (auto* old = secondaryRewarded.Get()) old->Dispose();
    auto* ad = gameObject()->AddComponent<engine::ads::SecondaryRewardedAd>();
    ad->placementId = SecondaryRewardedId();
    engine::Handle<AdsMediationController> self(this);
    engine::Handle<engine::ads::SecondaryRewardedAd> h(ad);
    // Ties each report to this video: once a newer one is current, or none is, the report does
    // nothing.
    auto current = [self, h]() -> AdsMediationController* {
        AdsMediationController* m = self.Get();
        return m && h && m->secondaryRewarded == h ? m : nullptr;
    };
    ad->onLoaded = [current] {
        if (auto* m = current()) {
            m->secondaryRewardedLoaded = true;
            engine::Log::Info("ads: secondary rewarded video loaded");
        }
    };
    ad->onFailed = [current](const std::string& error) {
        if (auto* m = current()) {
            m->secondaryRewardedLoaded = false;
            engine::Log::Info("ads: secondary rewarded video failed to load: " + engine::Excerpt(error));
            m->StartRoutine(m->RewardedReloadRoutine());
        }
    };
    ad->onImpression = [current] {
        if (auto* m = current()) m->secondaryRewardedClosed = false;
    };
    ad->onClosed = [current] {
        if (auto* m = current()) m->SecondaryRewardedClosedHandler();
    };
    ad->onScreenDestroyed = [current] {
        if (auto* m = current()) m->SecondaryRewardedDestroyedHandler();
    };
    // Must come before Load here too, for reports raised during the call.
    secondaryRewarded = ad;
    ad->Load();
    lastRewardedLoadTime = Now();
}

void AdsMediationController::LoadSecondaryBanner() {
    if (Offline(bannerOfflineRetry, &AdsMediationController::LoadSecondaryBanner)) return;
    if (Now() - lastBannerLoadTime < bannerReloadGap) {
        StartRoutine(BannerReloadRoutine());
    } else {
        // The previous banner is disposed of before its successor is added, so the two do not stay
        // side by side.
        if (auto* old = secondaryBanner.Get()) old->Dispose();
        auto* ad = gameObject()->AddComponent<engine::ads::SecondaryBannerAd>();
        ad->placementId = SecondaryBannerId();
        engine::Handle<AdsMediationController> self(this);
        engine::Handle<engine::ads::SecondaryBannerAd> h(ad);
        ad->onFailed = [self, h](const std::string& error) {
            AdsMediationController* m = self.Get();
            // A failure counts only while this banner is the current one; a late report from a
            // replaced banner must not start a reload.
            if (!m || !h || !(m->secondaryBanner == h)) return;
            engine::Log::Info("ads: secondary banner failed to load: " + engine::Excerpt(error));
            m->StartRoutine(m->BannerReloadRoutine());
        };
        secondaryBanner = ad;
        ad->Load();
        lastBannerLoadTime = Now();
    }
    if (Now() - lastBannerLoadTime < bannerReloadGap) StartRoutine(BannerReloadRoutine());
}

// ================================================================ timed sequences

engine::Routine AdsMediationController::InterstitialReloadRoutine() {
    // One wait at a time: a request made while another is pending ends here at once.
    if (interstitialReloadPending) co_return;
    interstitialReloadPending = true;
    // The extra second carries the wait past the loader's gap test. With a gap of 30, the load is
    // tried after about 31 seconds and passes.
    co_await engine::RealSeconds{interstitialReloadGap + 1};
    LoadSecondaryInterstitial();
    interstitialReloadPending = false;
}

engine::Routine AdsMediationController::RewardedReloadRoutine() {
    // Several causes, such as a failure and an early load call, can ask for the same reload; the
    // flag merges them into one.
    if (rewardedReloadPending) co_return;
    rewardedReloadPending = true;
    co_await engine::RealSeconds{rewardedReloadGap};
    LoadSecondaryRewardedVideo();
    rewardedReloadPending = false;
}

engine::Routine AdsMediationController::BannerReloadRoutine() {
    // The banner has its own flag, so its wait is independent of the other two.
    if (bannerReloadPending) co_return;
    bannerReloadPending = true;
    co_await engine::RealSeconds{bannerReloadGap + 1};
    LoadSecondaryBanner();
    bannerReloadPending = false;
}

engine::Routine AdsMediationController::PrimaryBannerShowRoutine() {
    // Kept as a local copy in the coroutine, so the name stays valid across the waits below.
    const std::string placement = PrimaryAdNetwork::BannerPlacement();
    if (placement.empty()) {
        engine::Log::Info("ads: no primary banner placement set, no banner");
        // Ends for good; Awake starts this routine only once.
        co_return;
    }
    while (!PrimaryAdNetwork::IsReady(placement)) co_await engine::Seconds{0.5f};
    // Reached once the placement is ready, after a check every half second with no time limit. The
    // position is set first so that the banner appears in the right place.
    PrimaryAdNetwork::SetBannerPosition(engine::ads::BannerPosition::BottomCenter);
    PrimaryAdNetwork::ShowBanner(placement);
    engine::Log::Info("ads: banner shown (primary)");
}
