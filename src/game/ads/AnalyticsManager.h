#pragma once
// The game's analytics hooks. Each writes its debug line and reports the same event to the analytics
// client (a local file, see engine/services/AnalyticsClient.h). Reached through `instance`; callers
// skip the report when there is none.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

class AnalyticsManager : public engine::Component {
public:
    static constexpr int kSeasonTokens = 15;
    // The last manager created; empty once it is destroyed. Not kept across scene loads.
    static inline engine::Handle<AnalyticsManager> instance;

    // One token per season 1 to 15 (entry season - 1), sent with the season's completion event.
    std::vector<std::string> levelEventTokens = std::vector<std::string>(kSeasonTokens);

    template <class V>
    void Fields(V& v) {
        v("levelEventTokens", levelEventTokens);
    }

    void Awake() override;
    void OnDestroy() override;

    void GameWinEvent(int mapIndex);
    void GameLoseEvent(int mapIndex);
    void CompletedLevel(int season);
    void FreeGoldButtonClicked();
    void FreeGoldButtonCompleted();
    void RewardedButtonShown();
    void RewardedButtonClicked();
    void RewardedButtonCompleted();
    void BonusRewardedButtonClicked();
    void BonusRewardedButtonCompleted();
    void WorldRecordButtonClicked();
    void PlayMapForWorldRecord();
};
