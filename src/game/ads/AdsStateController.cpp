/*
 * Starts the ad networks and records in the preferences that this was done. Awake claims the
 * single instance and reads the settings. Start then brings ads on directly, brings them on
 * because no address is set, or starts a routine that polls one request frame by frame. That
 * routine shares the request handle with OnDisable and OnDestroy, and a non-null handle means that
 * a request is still out.
 */
#include "game/ads/AdsStateController.h"

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/services/Prefs.h"
#include "engine/services/ServiceSettings.h"
#include "game/ads/AdsMediationController.h"
#include "game/common/PersistentInstance.h"

REGISTER_COMPONENT(AdsStateController);

namespace {

constexpr const char* kSection = "adsSwitch";

// The match is exact, so "true" followed by a newline, or "tRUE", counts as a no.
bool IsYes(const std::string& body) { return body == "true" || body == "True" || body == "TRUE"; }

// A short, escaped excerpt of what the server said.
std::string Quoted(const std::string& text) {
    // With the replace handler, bytes that are not valid UTF-8 become a replacement character; the
    // default handler would throw on them.
    return engine::Json(engine::Excerpt(text, 24)).dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

}  // namespace

void AdsStateController::Awake() {
    if (!ClaimPersistentInstance(instance, this)) {
        // A duplicate leaves before the settings are read, so its address stays empty. Start has
        // to test this flag first, or that empty address would bring the ads on.
        isDuplicate = true;
        return;
    }
    adsStateUrl = engine::ServiceSettings::String(kSection, "adsStateUrl", "");
    requestOptions.connectTimeoutSeconds = engine::ServiceSettings::Number(kSection, "connectTimeoutSeconds", 10, 0.1, 120);
    requestOptions.totalTimeoutSeconds = engine::ServiceSettings::Number(kSection, "totalTimeoutSeconds", 20, 0.1, 300);
    requestOptions.maxBodyBytes =
        static_cast<size_t>(engine::ServiceSettings::Number(kSection, "maxBodyBytes", 1024, 16, 1 << 20));
}

void AdsStateController::Start() {
    if (isDuplicate) return;
    const std::string key = AdsMediationController::PREF_HAS_CHECKED_ADS_STATE;
    std::string note;
    AdsMediationController* mediator = AdsMediationController::instance.Get();
    if (mediator && mediator->activateAdsDirectly) {
        StoreChecked();
        InitNetworks();
        note = "ads on directly";
    }
    // Read after the direct branch on purpose: the key stored there already counts as checked, so
    // no request follows.
    const bool wasChecked = engine::Prefs::HasKey(key);
    // An empty address has nothing to ask: ads come on just below without a request.
    if (!wasChecked && !adsStateUrl.empty()) StartRoutine(AdsStateCheckRoutine());
    if (adsStateUrl.empty()) {
        InitNetworks();
        StoreChecked();
        if (note.empty()) note = "no address set, ads on";
    }
    if (RequestRunning()) return;  // the routine says how it ended
    if (note.empty()) note = "ads already on";
    if (!AdsMediationController::instance) note += " (no ad mediator to start)";
    engine::Log::Info("ads switch: " + note);
}

void AdsStateController::OnDisable() {
    // The routine that polls the request stops with the object; an unpolled request would hold its
    // connection open for nothing.
    if (!request) return;
    const std::string host = engine::Excerpt(request->Host().empty() ? std::string("?") : request->Host(), 64);
    request.reset();
    engine::Log::Info("ads switch: " + host + ": request dropped unanswered, ads stay off");
}

void AdsStateController::OnDestroy() {
    // Quitting mid-request closes the connection with the handle.
    request.reset();
    // A duplicate being destroyed must not clear the handle of the live instance.
    if (instance.Get() == this) instance = nullptr;
}

engine::Routine AdsStateController::AdsStateCheckRoutine() {
    request = std::make_unique<engine::net::HttpGet>(adsStateUrl, requestOptions);
    do {
        co_await engine::NextFrame{};
    } while (!request->Poll());
    // The result and the host name are copied out before the reset, because the log lines below
    // still need them.
    const engine::net::HttpResult r = request->result();
    const std::string host = engine::Excerpt(request->Host().empty() ? std::string("?") : request->Host(), 64);
    request.reset();

    using engine::net::HttpOutcome;
    std::string line = "ads switch: " + host + ": ";
    bool on = false;
    if (r.outcome == HttpOutcome::NetworkError) {
        // Fails open: no answer counts as yes.
        line += "no answer (" + r.error + "), ads on";
        on = true;
    } else if (r.status >= 400) {
        // Tested before the size limit, so a 500 with an oversized body still turns ads on, while
        // a 200 with the same body leaves them off.
        line += "HTTP " + std::to_string(r.status) + ", ads on";
        on = true;
    } else if (r.outcome == HttpOutcome::TooLarge) {
        line += "answer over " + std::to_string(requestOptions.maxBodyBytes) + " bytes, ads stay off";
    } else if (IsYes(r.body)) {
        line += Quoted(r.body) + ", ads on";
        on = true;
    } else {
        line += "answered " + Quoted(r.body) + ", ads stay off";
    }
    if (on) TurnAdsOn();
    if (on && !AdsMediationController::instance) line += " (no ad mediator to start)";
    engine::Log::Info(line);
}

void AdsStateController::TurnAdsOn() {
    InitNetworks();
    StoreChecked();
}

void AdsStateController::InitNetworks() {
    // Counts the attempt even when there is no mediator to start.
    ++networkInits;
    if (AdsMediationController* m = AdsMediationController::instance.Get()) {
        m->InitPrimaryNetwork();
        m->InitSecondaryNetwork();
    }
}

void AdsStateController::StoreChecked() { engine::Prefs::SetInt(AdsMediationController::PREF_HAS_CHECKED_ADS_STATE, 1); }
