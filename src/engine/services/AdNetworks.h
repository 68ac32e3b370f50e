#pragma once
// Local stand-ins for the two ad networks' clients. Nothing here reaches a network: loads succeed or
// fail as the "ads" section of the service settings says, after its latency, and a shown ad is a
// placeholder on the screen (AdScreen) that the game draws and the player closes.
//
// Both clients report on the main thread on a later frame, never inside the call that caused the
// report. The primary client is a static service with named placements and a listener; the
// secondary network's ads are objects (components on the owner's object) that load themselves and
// report through callbacks.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine::ads {

enum class ShowResult { Failed, Skipped, Finished };
enum class AdKind { Interstitial, RewardedVideo };
enum class Network { Primary, Secondary };
enum class BannerPosition { TopCenter, BottomCenter };

// How one network's stand-in behaves, read from the "ads" settings with the given key prefix
// ("primary" or "secondary"): <prefix>LoadSuccess (true, false or a fill rate 0..1),
// <prefix>LoadLatency (s), <prefix>AdDuration (s), <prefix>NeverAnswers.
struct NetworkBehaviour {
    double fillRate = 1;
    double loadLatency = 1;
    double adDuration = 5;
    bool neverAnswers = false;
    static NetworkBehaviour Read(const std::string& prefix);
};

// The full-screen ad on screen, if any: what the game's placeholder draws and what its buttons close.
struct ShownAd {
    Network network = Network::Primary;
    AdKind kind = AdKind::Interstitial;
    std::string placement;
    double startedAt = 0;  // real time
    double duration = 0;
    double Remaining() const;
    bool CanClose() const { return Remaining() <= 0; }
    bool CanSkip() const { return kind == AdKind::Interstitial; }
};

class AdScreen {
public:
    // The ad on screen, or null. While one is on screen, game input is blocked (engine::Input).
    static const ShownAd* Current();
    // The player's close. Refused (false) before the ad has played to its end.
    static bool Close();
    // Skips an interstitial at any time; refused for rewarded videos.
    static bool Skip();
    // The system takes the ad's screen away without a close (the secondary network reports it).
    static void DestroyScreen();
    // The primary banner, when shown.
    static bool BannerShown();
    static BannerPosition BannerAt();
};

// Implemented by the component registered as the primary client's listener.
class PrimaryAdListener {
public:
    virtual ~PrimaryAdListener() = default;
    virtual void OnPrimaryAdReady(const std::string& placement) = 0;
    virtual void OnPrimaryAdStarted(const std::string& placement) = 0;
    virtual void OnPrimaryAdError(const std::string& message) = 0;
    virtual void OnPrimaryAdFinished(const std::string& placement, ShowResult result) = 0;
};

class PrimaryAdNetwork {
public:
    // The placements the account is set up with; each is loaded at initialisation and again after
    // each show.
    static constexpr const char* kInterstitialPlacement = "video";
    static constexpr const char* kRewardedPlacement = "rewardedVideo";

    // Once per process; later calls do nothing. The banner placement comes from the settings.
    static void Initialize(const std::string& gameId, bool testMode);
    static bool IsInitialized();
    static bool TestMode();
    // Listeners are kept by handle (a dead one is skipped) and registered once each.
    static void AddListener(Component* listener);
    static void RemoveListener(Component* listener);
    static int ListenerCount();
    static bool IsReady(const std::string& placement);
    static void Load(const std::string& placement);
    static void Show(const std::string& placement);
    static void SetBannerPosition(BannerPosition p);
    static void ShowBanner(const std::string& placement);
    static void HideBanner();
    static std::string BannerPlacement();
};

class SecondaryAdNetwork {
public:
    // Once per process; later calls do nothing.
    static void Initialize();
    static bool IsInitialized();
    static int InitializeCalls();
};

// One secondary ad. Created on its owner's object with the placement id; Load reports loaded or
// failed (error text) later; a shown ad reports impression, then closed, or screen destroyed when the
// system took it away. After Dispose it reports nothing and is destroyed.
class SecondaryAd : public Component {
public:
    std::string placementId;
    std::function<void()> onLoaded;
    std::function<void(const std::string&)> onFailed;
    std::function<void()> onImpression;
    std::function<void()> onClosed;
    std::function<void()> onScreenDestroyed;

    void Load();
    void Dispose();
    bool IsLoaded() const { return state == State::Loaded; }
    bool IsShowing() const { return state == State::Showing; }
    bool IsDisposed() const { return state == State::Disposed; }
    void Update() override;
    void OnDestroy() override;
    // The screen's end (AdScreen): closed, or taken away by the system.
    void EndShow(bool closed);

protected:
    void ShowAs(AdKind kind);

private:
    enum class State { Idle, Loading, Loaded, Showing, Done, Disposed };
    enum class Report { None, Loaded, Failed, Impression, Closed, ScreenDestroyed };
    void Queue(Report r, double delay, std::string error = {});
    void Deliver(Report r, const std::string& error);
    State state = State::Idle;
    struct Pending {
        Report report;
        double due;
        uint64_t frame;
        std::string error;
    };
    std::vector<Pending> pending;
};

class SecondaryInterstitialAd : public SecondaryAd {
public:
    void Show() { ShowAs(AdKind::Interstitial); }
};
class SecondaryRewardedAd : public SecondaryAd {
public:
    void Show() { ShowAs(AdKind::RewardedVideo); }
};
// The 50-pixel-high banner; it loads and reloads but is never shown.
class SecondaryBannerAd : public SecondaryAd {
public:
    static constexpr int kHeight = 50;
};

// Tests: forget every client's state (also done by engine::Engine::Reset).
void ResetAdNetworks();

}  // namespace engine::ads
