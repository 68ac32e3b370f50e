/*
 * Runs two simulated ad clients on delayed reports: a call changes state at once, but what
 * listeners and callbacks hear is queued with a due time and a frame stamp, then handed out on a
 * later frame. The primary side keeps placements, reports and listeners in one static state and is
 * driven by Pump in the Input phase, while a secondary ad drains its own queue in Update. Both
 * sides share one screen slot, so an ad of either network blocks a show on the other. Ending that
 * ad goes through EndShown, which routes the outcome to the side that owns it.
 */
#include "engine/services/AdNetworks.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/services/ServiceSettings.h"

namespace engine::ads {
namespace {

// As a due time this makes Due false at any clock value, so an entry carrying it waits until its
// queue or state is cleared.
constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr const char* kEmptyId = "empty placement id";

double Now() { return Time::realtimeSinceStartup; }

// A report may be delivered once its time has come and never in the frame that made it.
bool Due(double due, uint64_t frame) { return Time::frameCount > frame && Now() >= due; }

// One draw against the fill rate; a certain outcome draws nothing, so that shipped runs keep the
// game's own sequence of draws.
bool Fills(double rate) {
    if (rate >= 1) return true;
    if (rate <= 0) return false;
    // With a rate of 0.25, a draw of 0.1 fills and a draw of 0.25 does not.
    return Random::Value() < rate;
}

// The placement is left empty for Error, the message is set just for Error, and the result has
// meaning just for Finished.
struct PrimaryReport {
    enum class Kind { Ready, Started, Error, Finished } kind;
    std::string placement;
    std::string message;
    ShowResult result = ShowResult::Failed;
    double due = 0;
    uint64_t frame = 0;
};

// A placement goes Idle, Loading, Ready, Showing and then back to Loading when its ad ends; a load
// without fill falls back to Idle. The due time and frame belong to the Loading state and are not
// read in the others.
struct Placement {
    enum class State { Idle, Loading, Ready, Showing } state = State::Idle;
    double due = 0;
    uint64_t frame = 0;
};

struct State {
    bool hooked = false;
    // 0 means that Pump is not registered with the engine.
    int systemId = 0;
    // primary
    bool primaryInitialized = false;
    bool testMode = false;
    std::vector<Handle<Component>> listeners;
    std::map<std::string, Placement> placements;
    std::vector<PrimaryReport> reports;
    bool bannerShown = false;
    BannerPosition bannerAt = BannerPosition::BottomCenter;
    // secondary
    bool secondaryInitialized = false;
    int secondaryInitCalls = 0;
    // the screen
    std::optional<ShownAd> shown;
    // A handle, so that an ad component destroyed while on screen is not reached through a stale
    // pointer. Empty when the primary network owns the screen.
    Handle<SecondaryAd> shownOwner;
};

State& S() {
    static State s;
    return s;
}

void Pump(float);

// The reset hook is installed once per process, but Pump has to be added again after each engine
// reset. The hook clears the id after ResetAdNetworks, because that function puts the old id back.
void EnsureSystem() {
    State& s = S();
    if (!s.hooked) {
        s.hooked = true;
        Engine::OnReset([] {
            ResetAdNetworks();
            S().systemId = 0;  // the engine dropped its systems
        });
    }
    if (s.systemId == 0) s.systemId = Engine::AddSystem(Phase::Input, Pump);
}

// The ad, its owner and the input block change together here, so input is blocked exactly while
// the slot holds an ad. Writing the slot directly would break that pairing.
void SetShown(std::optional<ShownAd> ad, SecondaryAd* owner) {
    State& s = S();
    s.shown = std::move(ad);
    s.shownOwner = owner;
    Input::SetBlocked(s.shown.has_value());
}

// Stamps the current frame, which is what holds the report back until a later one; a due time of 0
// stands for now.
void Report(PrimaryReport r) {
    r.frame = Time::frameCount;
    if (r.due == 0) r.due = Now();
    S().reports.push_back(std::move(r));
}

void ReportError(const std::string& message) { Report({PrimaryReport::Kind::Error, {}, message}); }

void ReportFinished(const std::string& placement, ShowResult result) {
    Report({PrimaryReport::Kind::Finished, placement, {}, result});
}

// Creates the placement on first use and overwrites whatever state it had, so callers decide
// beforehand whether a load may start. With neverAnswers the placement stays in Loading, and
// further Load calls for it are ignored.
void StartLoad(const std::string& placement) {
    const NetworkBehaviour b = NetworkBehaviour::Read("primary");
    Placement& p = S().placements[placement];
    p.state = Placement::State::Loading;
    p.frame = Time::frameCount;
    p.due = b.neverAnswers ? kNever : Now() + b.loadLatency;
}

void Deliver(const PrimaryReport& r) {
    // Working on a copy means that a listener added during delivery misses this report, while one
    // removed during it still hears it if alive.
    const auto listeners = S().listeners;  // a listener may register or leave while it is told
    for (const Handle<Component>& h : listeners) {
        auto* l = dynamic_cast<PrimaryAdListener*>(h.Get());
        if (!l) continue;
        switch (r.kind) {
            case PrimaryReport::Kind::Ready: l->OnPrimaryAdReady(r.placement); break;
            case PrimaryReport::Kind::Started: l->OnPrimaryAdStarted(r.placement); break;
            case PrimaryReport::Kind::Error: l->OnPrimaryAdError(r.message); break;
            case PrimaryReport::Kind::Finished: l->OnPrimaryAdFinished(r.placement, r.result); break;
        }
    }
}

// Loads are answered before reports are collected, yet a report made in the first loop carries
// this frame's number and so waits for the next one. A load started at 10.0 s with a latency of 1
// becomes Ready in the first pump at or after 11.0 s, and listeners hear of it a frame later.
void Pump(float) {
    State& s = S();
    for (auto& [name, p] : s.placements) {
        if (p.state != Placement::State::Loading || !Due(p.due, p.frame)) continue;
        // Read when a load answers, not every frame (a bad value would be logged each frame).
        if (Fills(NetworkBehaviour::Read("primary").fillRate)) {
            p.state = Placement::State::Ready;
            Report({PrimaryReport::Kind::Ready, name});
        } else {
            p.state = Placement::State::Idle;
            ReportError("no fill for placement " + Excerpt(name));
        }
    }
    // Due reports leave the shared queue before any is delivered, since a listener may call Show
    // or Load and push new ones, which would invalidate an iteration over that queue.
    std::vector<PrimaryReport> due;
    std::erase_if(s.reports, [&](PrimaryReport& r) {
        if (!Due(r.due, r.frame)) return false;
        due.push_back(std::move(r));
        return true;
    });
    for (const PrimaryReport& r : due) Deliver(r);
}

double ReadLatency(const std::string& key, double def) { return ServiceSettings::Number("ads", key, def, 0, 3600); }

}  // namespace

// Settings are read anew on each call. For the prefix "primary", primaryLoadSuccess may be true
// (rate 1), false (rate 0) or a number such as 0.4; a value like 1.5 or a text is logged and
// leaves the default of 1, and an absent key does so silently.
NetworkBehaviour NetworkBehaviour::Read(const std::string& prefix) {
    NetworkBehaviour b;
    const Json& sec = ServiceSettings::Section("ads");
    if (auto it = sec.find(prefix + "LoadSuccess"); it != sec.end()) {
        if (it->is_boolean())
            b.fillRate = it->get<bool>() ? 1.0 : 0.0;
        else if (it->is_number() && it->get<double>() >= 0 && it->get<double>() <= 1)
            b.fillRate = it->get<double>();
        else
            Log::Warning("services settings: ads." + prefix + "LoadSuccess has a bad value; using the default");
    }
    b.loadLatency = ReadLatency(prefix + "LoadLatency", b.loadLatency);
    b.adDuration = ReadLatency(prefix + "AdDuration", b.adDuration);
    b.neverAnswers = ServiceSettings::Bool("ads", prefix + "NeverAnswers", false);
    return b;
}

// An ad of 5 s started at 20.0 has 3 s left at 22.0; from 25.0 on the result is held at 0, which
// is what lets CanClose succeed.
double ShownAd::Remaining() const { return std::max(0.0, startedAt + duration - Now()); }

// ---------------------------------------------------------------- the screen

const ShownAd* AdScreen::Current() {
    // The pointer leads into the shared state and goes stale when the ad ends or the clients are
    // reset, so fetch it again rather than keeping it.
    const State& s = S();
    return s.shown ? &*s.shown : nullptr;
}

namespace {
// Ends the shown ad: the primary reports its result, a secondary ad its close (or screen destroyed).
void EndShown(ShowResult primaryResult, bool secondaryClosed) {
    State& s = S();
    if (!s.shown) return;
    // Copied, and the owner fetched, before SetShown empties the slot they come from.
    const ShownAd ad = *s.shown;
    SecondaryAd* owner = s.shownOwner.Get();
    SetShown(std::nullopt, nullptr);
    if (ad.network == Network::Primary) {
        // The client loads the next ad of the placement by itself.
        StartLoad(ad.placement);
        ReportFinished(ad.placement, primaryResult);
    } else if (owner) {
        // The ad only queues its report here, so no game callback runs inside the close.
        owner->EndShow(secondaryClosed);
    }
}
}  // namespace

bool AdScreen::Close() {
    const ShownAd* ad = Current();
    if (!ad || !ad->CanClose()) return false;
    EndShown(ShowResult::Finished, true);
    return true;
}

// Only the primary network tells a skip from a close: its listener gets Skipped, while a secondary
// interstitial reports Closed in both cases.
bool AdScreen::Skip() {
    const ShownAd* ad = Current();
    if (!ad || !ad->CanSkip()) return false;
    EndShown(ShowResult::Skipped, true);
    return true;
}

// Ignores the remaining time and the kind of ad. The primary listener gets Failed.
void AdScreen::DestroyScreen() {
    if (!Current()) return;
    EndShown(ShowResult::Failed, false);
}

bool AdScreen::BannerShown() { return S().bannerShown; }
BannerPosition AdScreen::BannerAt() { return S().bannerAt; }

// ---------------------------------------------------------------- primary

void PrimaryAdNetwork::Initialize(const std::string& gameId, bool testMode) {
    State& s = S();
    EnsureSystem();
    if (s.primaryInitialized) return;
    s.primaryInitialized = true;
    // The mode of the first call stays in force, as later calls return above.
    s.testMode = testMode;
    Log::Info(std::string("ads: primary network initialised") + (testMode ? " in test mode" : "") +
              (gameId.empty() ? " (no game id set)" : ""));
    StartLoad(kInterstitialPlacement);
    StartLoad(kRewardedPlacement);
    if (const std::string banner = BannerPlacement(); !banner.empty()) StartLoad(banner);
}

bool PrimaryAdNetwork::IsInitialized() { return S().primaryInitialized; }
bool PrimaryAdNetwork::TestMode() { return S().testMode; }

void PrimaryAdNetwork::AddListener(Component* listener) {
    // The cast gives null for a null pointer as well as for a component that does not implement
    // the listener interface, so both are ignored.
    if (!dynamic_cast<PrimaryAdListener*>(listener)) return;
    auto& ls = S().listeners;
    std::erase_if(ls, [](const Handle<Component>& h) { return !h; });
    for (const auto& h : ls)
        if (h.Get() == listener) return;
    ls.emplace_back(listener);
}

void PrimaryAdNetwork::RemoveListener(Component* listener) {
    std::erase_if(S().listeners, [&](const Handle<Component>& h) { return !h || h.Get() == listener; });
}

int PrimaryAdNetwork::ListenerCount() {
    int n = 0;
    for (const auto& h : S().listeners) n += h ? 1 : 0;
    return n;
}

bool PrimaryAdNetwork::IsReady(const std::string& placement) {
    const State& s = S();
    if (!s.primaryInitialized || placement.empty()) return false;
    // Uses find, so that asking about an unknown placement does not create an entry for it.
    auto it = s.placements.find(placement);
    return it != s.placements.end() && it->second.state == Placement::State::Ready;
}

void PrimaryAdNetwork::Load(const std::string& placement) {
    State& s = S();
    if (placement.empty()) {
        ReportError(kEmptyId);
        return;
    }
    if (!s.primaryInitialized) {
        ReportError("load before initialisation: " + Excerpt(placement));
        return;
    }
    // An unknown name gets a fresh Idle entry and therefore loads. A placement that is loading,
    // ready or showing is left alone, with no report.
    Placement& p = s.placements[placement];
    if (p.state == Placement::State::Idle) StartLoad(placement);
}

// A refusal queues an error and then a Failed finish, so a caller waiting for the end of the show
// gets one either way. Accepting the show uses up the Ready state; EndShown starts the next load.
void PrimaryAdNetwork::Show(const std::string& placement) {
    State& s = S();
    EnsureSystem();
    std::string refused;
    if (placement.empty())
        refused = kEmptyId;
    else if (!s.primaryInitialized)
        refused = "show before initialisation";
    else if (s.shown)
        refused = "another ad is showing";
    else if (!IsReady(placement))
        refused = "placement not ready: " + Excerpt(placement);
    if (!refused.empty()) {
        ReportError(refused);
        ReportFinished(placement, ShowResult::Failed);
        return;
    }
    s.placements[placement].state = Placement::State::Showing;
    ShownAd ad;
    ad.network = Network::Primary;
    // Any placement other than the rewarded one counts as an interstitial, and can therefore be
    // skipped.
    ad.kind = placement == kRewardedPlacement ? AdKind::RewardedVideo : AdKind::Interstitial;
    ad.placement = placement;
    ad.startedAt = Now();
    ad.duration = NetworkBehaviour::Read("primary").adDuration;
    SetShown(ad, nullptr);
    Report({PrimaryReport::Kind::Started, placement});
}

void PrimaryAdNetwork::SetBannerPosition(BannerPosition p) { S().bannerAt = p; }

void PrimaryAdNetwork::ShowBanner(const std::string& placement) {
    if (!IsReady(placement)) {
        ReportError(placement.empty() ? std::string(kEmptyId) : "banner not ready: " + Excerpt(placement));
        return;
    }
    // A banner does not take the screen slot: input stays unblocked, and the placement remains
    // Ready.
    S().bannerShown = true;
}

void PrimaryAdNetwork::HideBanner() { S().bannerShown = false; }

std::string PrimaryAdNetwork::BannerPlacement() { return ServiceSettings::String("ads", "primaryBannerPlacement", ""); }

// ---------------------------------------------------------------- secondary

void SecondaryAdNetwork::Initialize() {
    State& s = S();
    EnsureSystem();
    ++s.secondaryInitCalls;
    if (s.secondaryInitialized) return;
    s.secondaryInitialized = true;
    Log::Info("ads: secondary network initialised");
}

bool SecondaryAdNetwork::IsInitialized() { return S().secondaryInitialized; }
int SecondaryAdNetwork::InitializeCalls() { return S().secondaryInitCalls; }

// A delay of 0 still means a later frame, because the entry is stamped with the current one.
void SecondaryAd::Queue(Report r, double delay, std::string error) {
    pending.push_back({r, delay >= kNever ? kNever : Now() + delay, Time::frameCount, std::move(error)});
}

// Accepted from Idle, Loaded and Done. The state becomes Loading even when failure is already
// certain, so repeated calls before the answer queue nothing more; delivering the failure returns
// it to Idle.
void SecondaryAd::Load() {
    if (state == State::Disposed || state == State::Showing || state == State::Loading) return;
    EnsureSystem();
    state = State::Loading;
    if (!S().secondaryInitialized) {
        Queue(Report::Failed, 0, "network not initialised");
        return;
    }
    if (placementId.empty()) {
        Queue(Report::Failed, 0, kEmptyId);
        return;
    }
    const NetworkBehaviour b = NetworkBehaviour::Read("secondary");
    Queue(Report::Loaded, b.neverAnswers ? kNever : b.loadLatency);
}

void SecondaryAd::ShowAs(AdKind kind) {
    if (state != State::Loaded || AdScreen::Current()) {
        // Nothing to show: the screen the ad would have had goes away at once.
        Log::Warning("secondary ad network: show refused (" +
                     std::string(state != State::Loaded ? "not loaded" : "another ad is showing") + ")");
        // The state is not touched, so an ad refused because another is on screen stays loaded and
        // can be shown later.
        Queue(Report::ScreenDestroyed, 0);
        return;
    }
    state = State::Showing;
    ShownAd ad;
    ad.network = Network::Secondary;
    ad.kind = kind;
    ad.placement = placementId;
    ad.startedAt = Now();
    ad.duration = NetworkBehaviour::Read("secondary").adDuration;
    SetShown(ad, this);
    Queue(Report::Impression, 0);
}

void SecondaryAd::EndShow(bool closed) {
    // Only a showing ad can end, so a second call queues no second report. Done allows a new Load.
    if (state != State::Showing) return;
    state = State::Done;
    Queue(closed ? Report::Closed : Report::ScreenDestroyed, 0);
}

void SecondaryAd::Dispose() {
    if (state == State::Disposed) return;
    // Frees the screen only if this ad holds it; otherwise disposing an idle ad would take down
    // another one. No close is reported.
    if (state == State::Showing && S().shownOwner.Get() == this) SetShown(std::nullopt, nullptr);
    state = State::Disposed;
    pending.clear();
    Engine::Destroy(this);
}

// Covers destruction without a Dispose call. After Dispose the same steps run again without
// effect.
void SecondaryAd::OnDestroy() {
    if (S().shownOwner.Get() == this) SetShown(std::nullopt, nullptr);
    state = State::Disposed;
    pending.clear();
}

void SecondaryAd::Update() {
    if (pending.empty()) return;
    // Entries are moved out first because a callback may call Load, which appends to the pending
    // list, or Dispose, which clears it.
    std::vector<Pending> due;
    std::erase_if(pending, [&](Pending& p) {
        if (!Due(p.due, p.frame)) return false;
        due.push_back(std::move(p));
        return true;
    });
    // The handle is tested before the state, so no member is read once a callback has destroyed
    // this ad.
    Handle<SecondaryAd> self(this);
    for (const Pending& p : due) {
        if (!self || state == State::Disposed) return;  // a callback disposed it: nothing more from it
        Deliver(p.report, p.error);
    }
}

void SecondaryAd::Deliver(Report r, const std::string& error) {
    switch (r) {
        case Report::Loaded:
            if (state != State::Loading) return;
            if (Fills(NetworkBehaviour::Read("secondary").fillRate)) {
                // The state is set before the callback, so onLoaded can show the ad at once, just
                // as onFailed can start another load from Idle.
                state = State::Loaded;
                if (onLoaded) onLoaded();
            } else {
                state = State::Idle;
                if (onFailed) onFailed("no fill");
            }
            return;
        case Report::Failed:
            state = State::Idle;
            if (onFailed) onFailed(error);
            return;
        case Report::Impression:
            if (onImpression) onImpression();
            return;
        case Report::Closed:
            if (onClosed) onClosed();
            return;
        case Report::ScreenDestroyed:
            if (onScreenDestroyed) onScreenDestroyed();
            return;
        case Report::None: return;
    }
}

// Keeps the hook flag and the system id, since those registrations still stand when this is called
// directly; losing the id would let EnsureSystem add a second Pump.
void ResetAdNetworks() {
    State& s = S();
    const bool hooked = s.hooked;
    const int systemId = s.systemId;
    s = State{};
    s.hooked = hooked;
    s.systemId = systemId;
    // The assignment above emptied the slot without SetShown, so the input block is lifted by
    // hand.
    Input::SetBlocked(false);
}

}  // namespace engine::ads
