/*
 * Turns game events into a log line plus an analytics event, both sent through one helper. Methods
 * without data pass just a name, while the map and season methods add parameters. No state is kept
 * between calls except the instance handle.
 */
#include "game/ads/AnalyticsManager.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/services/AnalyticsClient.h"

REGISTER_COMPONENT(AnalyticsManager);

namespace {

void Report(const std::string& line, const std::string& event, const engine::Json& params = engine::Json::object()) {
    engine::Log::Info(line);
    engine::AnalyticsClient::LogEvent(event, params);
}

// The name serves as both the event and the end of the log line, as in "Analytic
// RewardedButtonShown".
void Plain(const char* name) { Report(std::string("Analytic ") + name, name); }

}  // namespace

void AnalyticsManager::Awake() { instance = this; }

void AnalyticsManager::OnDestroy() {
    // If a newer manager has already taken the handle, destroying the older one leaves it alone.
    if (instance.Get() == this) instance = nullptr;
}

// Map numbers in the lines are one-based, as the player sees them.
void AnalyticsManager::GameWinEvent(int mapIndex) {
    // Widened before adding, so the largest int cannot overflow; index 0 is reported as map 1.
    const long long map = static_cast<long long>(mapIndex) + 1;
    Report("Analytic Game Win Map " + std::to_string(map), "GameWin", {{"map", map}});
}

void AnalyticsManager::GameLoseEvent(int mapIndex) {
    const long long map = static_cast<long long>(mapIndex) + 1;
    Report("Analytic Game Lose Map " + std::to_string(map), "GameLose", {{"map", map}});
}

// Season 3 sends CompletedLevel and then CompletedSeason with the token at index 2. Season 16
// sends only CompletedLevel, and season 101 sends nothing.
void AnalyticsManager::CompletedLevel(int season) {
    if (season > 100) return;
    Report("Analytic CompletedLevel" + std::to_string(season), "CompletedLevel", {{"season", season}});
    if (season < 1 || season > kSeasonTokens) return;
    const size_t i = static_cast<size_t>(season - 1);
    // The list is a loaded field and may be shorter than 15 entries; a missing entry is sent as an
    // empty token.
    const std::string token = i < levelEventTokens.size() ? levelEventTokens[i] : std::string();
    // Only the log line shortens the token; the event carries it whole.
    Report("Analytic LevelEvent season " + std::to_string(season) + " token \"" + engine::Excerpt(token, 40) + "\"",
           "CompletedSeason", {{"season", season}, {"token", token}});
}

void AnalyticsManager::FreeGoldButtonClicked() { Plain("FreeGoldButtonClicked"); }
void AnalyticsManager::FreeGoldButtonCompleted() { Plain("FreeGoldButtonCompleted"); }
void AnalyticsManager::RewardedButtonShown() { Plain("RewardedButtonShown"); }
void AnalyticsManager::RewardedButtonClicked() { Plain("RewardedButtonClicked"); }
void AnalyticsManager::RewardedButtonCompleted() { Plain("RewardedButtonCompleted"); }
void AnalyticsManager::BonusRewardedButtonClicked() { Plain("BonusRewardedButtonClicked"); }
void AnalyticsManager::BonusRewardedButtonCompleted() { Plain("BonusRewardedButtonCompleted"); }
void AnalyticsManager::WorldRecordButtonClicked() { Plain("WorldRecordButtonClicked"); }
void AnalyticsManager::PlayMapForWorldRecord() { Plain("PlayMapForWorldRecord"); }
