#pragma once
// Starts the two outside clients with the game: the analytics client, and the social app-events client,
// which gets one app-activation event in a run where it had to be started. While the social client's
// own screen covers the game, game time stands still.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class SocialAnalyticsManager : public engine::Component {
public:
    // The live manager (it is kept across scene loads); a copy in a reloaded scene removes itself.
    static inline engine::Handle<SocialAnalyticsManager> instance;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    void OnSocialInitComplete();
    void OnSocialHideGame(bool isGameShown);

    bool IsDuplicate() const { return isDuplicate; }

private:
    bool isDuplicate = false;
};
