/*
 * Fills and shows the result screen of a bonus race and passes its two choices on. SetupPanel
 * writes the coin total, decides whether a replay can be offered and switches between English
 * pictures and translated texts. Both buttons end in the game manager, but the replay goes through
 * the ad mediator first and restarts the race only from its reward callback.
 */
#include "game/ads/AnalyticsManager.h"
#include "game/ui/BonusFinishUi.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "game/ads/AdsMediationController.h"
#include "game/common/Enums.h"
#include "game/flow/GameManager.h"
#include "game/ui/MultiLanguageControl.h"

namespace GameUI {

REGISTER_COMPONENT(BonusFinishUi);

namespace {
void SetShown(engine::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}
}  // namespace

void BonusFinishUi::Awake() { BindButtons(); }

void BonusFinishUi::BindButtons() {
    // Awake and SetupPanel both come here; without the flag a click would run its handler twice.
    if (buttonsBound) return;
    buttonsBound = true;
    // The listeners hold a handle instead of this, so a click after the component is gone does
    // nothing.
    engine::Handle<BonusFinishUi> self(this);
    if (auto* o = raceAgainButton.Get()) {
        if (auto* b = o->GetComponent<engine::ui::Button>())
            b->AddListener([self] { if (auto* s = self.Get()) s->RaceAgainButtonClicked(); });
        else
            engine::Log::Warning("BonusFinishUi: the race-again object has no button");
    }
    if (auto* b = exitButton.Get()) b->AddListener([self] { if (auto* s = self.Get()) s->ExitButtonClicked(); });
}

void BonusFinishUi::SetupPanel(int coins) {
    // The screen starts inactive: its buttons may meet it only now.
    BindButtons();
    if (auto* t = goldCount.Get()) t->SetText(std::to_string(coins));
    gameObject()->SetActive(true);
    auto* ads = AdsMediationController::instance.Get();
    // Readiness is read once per SetupPanel call; a video that becomes ready later does not bring
    // the button back by itself.
    if (auto* o = raceAgainButton.Get()) o->SetActive(ads && ads->isRewardedVideoReady());
    const bool english = MultiLanguageControl::LiveIsEnglish();
    for (auto& letter : bonusLetters) SetShown(letter.Get(), english);
    SetShown(levelImage.Get(), english);
    SetShown(bonusTextForeign.Get(), !english);
    SetShown(levelTextForeign.Get(), !english);
}

void BonusFinishUi::RaceAgainButtonClicked() {
    auto* ads = AdsMediationController::instance.Get();
    if (!ads) {
        engine::Log::Warning("BonusFinishUi: no ad mediator; the bonus race is not replayed");
        return;
    }
    // The click is reported before the video is requested, the completion only inside the reward
    // callback, so the two can differ.
    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) analytics->BonusRewardedButtonClicked();
    // Only a watched video replays the race; otherwise the screen stays as it is.
    ads->ShowRewardedVideoForAReward([] {
        if (auto* gm = GameManager::Instance.Get()) gm->RestartBonusLevel();
        if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) analytics->BonusRewardedButtonCompleted();
    });
}

void BonusFinishUi::ExitButtonClicked() {
    if (auto* gm = GameManager::Instance.Get()) gm->ExitOnBonus();
    else engine::Log::Warning("BonusFinishUi: no game manager to leave the bonus race to");
}

}  // namespace GameUI
