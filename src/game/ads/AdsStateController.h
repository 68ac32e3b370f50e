#pragma once
// The remote ads switch: once per installation, one GET of an address from the settings ("adsSwitch"
// in services.json) decides whether ads come on. "true", "True" or "TRUE", or any failure to get an
// answer, turns them on for good ("CHECKED_STs"); any other answer leaves them off until the next
// launch. An empty address turns them on without asking.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/net/HttpGet.h"

class AdsStateController : public engine::Component {
public:
    static inline engine::Handle<AdsStateController> instance;

    // Read from the settings when created.
    std::string adsStateUrl;
    engine::net::HttpGetOptions requestOptions;

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Watched by tests: how often the networks were asked to start, and whether a request is out.
    int networkInits = 0;
    bool RequestRunning() const { return request != nullptr; }

private:
    engine::Routine AdsStateCheckRoutine();
    void TurnAdsOn();
    void InitNetworks();
    void StoreChecked();

    std::unique_ptr<engine::net::HttpGet> request;
    bool isDuplicate = false;
};
