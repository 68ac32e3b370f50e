/*
 * Imitates a social network client: it counts calls, records events and answers through callbacks
 * posted to LaterCalls, so none runs inside the call that asked for it. Init posts the completion,
 * which updates the flags and then calls the caller back. SimulateOverlay drives the hide handler
 * that Init stored.
 */
#include "engine/services/SocialClient.h"

#include "engine/core/Engine.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/detail/LaterCalls.h"

namespace engine {
namespace {

struct State {
    bool initialized = false;
    bool initPending = false;
    int initCalls = 0;
    int activateCalls = 0;
    std::vector<SocialClient::AppEvent> events;
    std::function<void(bool)> onHideGame;
};

State& S() { return Engine::StateResetWithEngine<State>(); }

}  // namespace

bool SocialClient::IsInitialized() { return S().initialized; }

void SocialClient::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) {
    State& s = S();
    ++s.initCalls;
    // Replaced on every call, even while a start-up is pending, so the newest handler gets the
    // reports.
    s.onHideGame = std::move(onHideGame);
    if (s.initPending) {
        // One start-up at a time: a second Init while the first runs is answered with the first.
        detail::LaterCalls::Post(std::move(onInitComplete), ServiceSettings::Number("analytics", "socialInitSeconds", 0, 0, 60));
        return;
    }
    s.initPending = true;
    // Settled when Init is called; a later change of the setting does not affect this start-up.
    const bool succeeds = ServiceSettings::Bool("analytics", "socialInitSucceeds", true);
    detail::LaterCalls::Post(
        [succeeds, done = std::move(onInitComplete)] {
            State& st = S();
            // Cleared before done runs, so the callback may call Init again and begin a new
            // start-up.
            st.initPending = false;
            if (succeeds) st.initialized = true;
            // Runs after a failed start-up too, so the caller must check IsInitialized to learn
            // the result.
            if (done) done();
        },
        ServiceSettings::Number("analytics", "socialInitSeconds", 0, 0, 60));
}

void SocialClient::ActivateApp() {
    ++S().activateCalls;
    Log::Info("social: app activated");
}

void SocialClient::LogAppEvent(const std::string& name, std::optional<float> value, const Params& params) {
    S().events.push_back({name, value, params});
    Json p = Json::object();
    for (const auto& [k, v] : params) p[k] = v;
    // Written after the parameters, so it replaces a parameter named "value" in the analytics
    // record; the stored event keeps both.
    if (value) p["value"] = *value;
    AnalyticsClient::LogEvent("social:" + name, p);
}

int SocialClient::InitCalls() { return S().initCalls; }
int SocialClient::ActivateCalls() { return S().activateCalls; }
const std::vector<SocialClient::AppEvent>& SocialClient::AppEvents() { return S().events; }

void SocialClient::SimulateOverlay(double seconds) {
    // The handler is read when each report is due, so a handler handed over later still gets both.
    detail::LaterCalls::Post([seconds] {
        // Calls a copy of the handler, so the handler may itself replace the stored one through
        // Init.
        if (auto hide = S().onHideGame) hide(false);
        // Posted from inside the first call, so the seconds count from the moment the game was
        // covered.
        detail::LaterCalls::Post([] {
            if (auto hide = S().onHideGame) hide(true);
        }, seconds);
    });
}

}  // namespace engine
