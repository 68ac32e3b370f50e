#pragma once
// Driving the ad mediator through the networks' stand-ins: their settings, the switch, and watching
// the ad on screen to its end as a player would.
#include <functional>
#include <string>

#include "SceneFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/services/AdNetworks.h"
#include "engine/services/Prefs.h"
#include "engine/services/ServiceSettings.h"
#include "game/ads/AdsMediationController.h"

namespace adstest {

// Both networks answer on the next frame and their ads may close at once; extra keys replace these.
inline void Networks(const engine::Json& extra = engine::Json::object()) {
    engine::Json j = {{"primaryLoadLatency", 0}, {"secondaryLoadLatency", 0}, {"primaryAdDuration", 0},
                      {"secondaryAdDuration", 0}, {"primaryBannerPlacement", "banner"},
                      {"secondaryInterstitialPlacement", "test-interstitial"},
                      {"secondaryRewardedPlacement", "test-rewarded"}, {"secondaryBannerPlacement", "test-banner"}};
    for (auto it = extra.begin(); it != extra.end(); ++it) j[it.key()] = it.value();
    engine::ServiceSettings::Override("ads", j);
}

// The switch has said yes: a mediator created now starts the networks.
inline void SwitchedOn() { engine::Prefs::SetInt(AdsMediationController::PREF_HAS_CHECKED_ADS_STATE, 1); }

inline void Frames(int n) { testsupport::Frames(n); }

// Settings under which neither network ever fills a load.
inline engine::Json NoFill() { return {{"primaryLoadSuccess", false}, {"secondaryLoadSuccess", false}}; }

// A fresh mediator over fresh networks with these settings, switched on, its first loads answered.
inline AdsMediationController* Restart(const engine::Json& networks = engine::Json::object()) {
    if (auto* m = AdsMediationController::instance.Get()) engine::Engine::Destroy(m->gameObject());
    Frames(1);
    engine::ads::ResetAdNetworks();
    AdsMediationController::ResetStatics();
    Networks(networks);
    SwitchedOn();
    auto* m = engine::Engine::CreateObject("ads")->AddComponent<AdsMediationController>();
    Frames(2);
    return m;
}

// Frames until pred holds or the limit passes.
inline bool FramesUntil(const std::function<bool()>& pred, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        Frames(1);
    }
    return pred();
}

// Waits for the ad on screen to play out, closes it and lets its report arrive.
inline bool WatchToEnd(int maxFrames = 1200) {
    if (!FramesUntil([] { return engine::ads::AdScreen::Current() != nullptr; }, maxFrames)) return false;
    if (!FramesUntil([] { return engine::ads::AdScreen::Current()->CanClose(); }, maxFrames)) return false;
    if (!engine::ads::AdScreen::Close()) return false;
    // Until the network's report has reached the mediator.
    return FramesUntil([] {
        const AdsMediationController* m = AdsMediationController::instance.Get();
        return !m || (!m->InterstitialShowing() && !m->RewardedShowing());
    }, 10);
}

inline int Count(const engine::LogCapture& log, const std::string& prefix) {
    int n = 0;
    for (const auto& l : log.Lines()) n += l.text.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}
// Requests as the mediator logs them: one line per interstitial and per rewarded-video request.
inline int InterstitialRequests(const engine::LogCapture& log) {
    return Count(log, "ads: interstitial shown") + Count(log, "ads: interstitial not shown");
}
inline int RewardedRequests(const engine::LogCapture& log) {
    return Count(log, "ads: rewarded video shown") + Count(log, "ads: rewarded video not available") +
           Count(log, "ads: rewarded video not shown");
}

}  // namespace adstest
