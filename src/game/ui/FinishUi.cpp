/*
 * Fills the screen shown after a race and offers the choices that fit the season result.
 * UpdateFinishUi writes the leaderboard and records, hides the choices and waits on the progress
 * bar; OnProgressBarFilled then decides whether ShowFinishButtons may bring any of them up. A
 * click does not act here but stores a UserAction in the game manager. The result and stage are
 * read from SeasonProgress when the buttons are decided, so they must be up to date by then.
 */
#include "game/ads/AnalyticsManager.h"
#include "game/ui/FinishUi.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "game/ads/AdsMediationController.h"
#include "game/common/TextFormat.h"
#include "game/flow/BasicCoroutineHandler.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/GameManager.h"
#include "game/progress/RecordManager.h"
#include "game/progress/SeasonProgress.h"
#include "game/ui/MultiLanguageControl.h"

namespace GameUI {

REGISTER_COMPONENT(FinishUi);

namespace {
void SetActive(engine::Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

// The game manager is looked up at the click, not when binding, so a button may be bound before
// the manager exists.
void Bind(engine::ui::Button* button, UserAction action) {
    if (!button) return;
    button->AddListener([action] {
        if (GameManager* gm = GameManager::Instance.Get()) gm->SetUserActionOnFinish(action);
        else engine::Log::Warning(std::string("Finish screen: no game manager for the choice ") + ToString(action));
    });
}

void SetText(const engine::Handle<engine::ui::Text>& h, const std::string& s) {
    if (auto* t = h.Get()) t->SetText(s);
}
}  // namespace

void FinishUi::Start() { BindButtons(); }

void FinishUi::BindButtons() {
    // Start and UpdateFinishUi may come in either order; the flag keeps a second pass from adding
    // the listeners twice.
    if (buttonsBound) return;
    buttonsBound = true;
    Bind(returnToMainMenuButton.Get(), UserAction::Exit);
    // Both retry buttons send the same action; which of them is visible depends on the result, the
    // stage and the paid-retry setting.
    Bind(tryAgainWithoutVideoButton.Get(), UserAction::TryAgain);
    Bind(tryAgainVideoButton.Get(), UserAction::TryAgain);
    Bind(seasonCompletedButton.Get(), UserAction::CompleteSeason);
    Bind(nextMatchButton.Get(), UserAction::NextLevel);
}

void FinishUi::UpdateFinishUi(GameMode mode, int /*rank*/) {
    // Called right after the screen is shown, possibly before its first update.
    BindButtons();
    if (mode == GameMode::fixedLap) leaderBoardPanel.FillFixedLapLeaderboard();
    else leaderBoardPanel.FillBattleRoyaleLeaderboard();

    if (FirebaseController::ShowRecordOnFinishUi) {
        if (auto* panel = recordPanel.Get()) panel->SetActive(true);
        UpdateRecords();
    } else if (auto* panel = recordPanel.Get()) {
        panel->SetActive(false);
    }

    // The screen can be shown again after another race, so the choices of the last result are
    // cleared first. The way back to the menu is not hidden here.
    SetActive(tryAgainWithoutVideoButton.Get(), false);
    SetActive(tryAgainVideoButton.Get(), false);
    SetActive(seasonCompletedButton.Get(), false);
    SetActive(nextMatchButton.Get(), false);
    SetActive(triangle.Get(), false);

    BasicCoroutineHandler* runner = BasicCoroutineHandler::Instance.Get();
    if (!runner) {
        engine::Log::Warning("Finish screen: no BasicCoroutineHandler; the choices are shown at once");
        OnProgressBarFilled();
        return;
    }
    // The runner outlives this call and may outlive the screen, so both callbacks go through a
    // handle.
    engine::Handle<FinishUi> self(this);
    runner->WaitUntil([self] { return self && self->IsProgressBarFilling(); },
                      [self] {
                          if (auto* ui = self.Get()) ui->OnProgressBarFilled();
                      });
}

void FinishUi::UpdateRecords() {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) return;
    const int m = gm->currentMapIndex;
    const float p = RecordManager::Instance().GetRecords().GetBestTime(m);
    SetText(worldRecordSec, TextFormat::Hash(gm->worldRecord.GetWorldRecord(m)));
    // No positive best time means there is no personal record on this map. The world record above
    // is already written, and the other two texts get a dash instead of a score worked out from
    // nothing.
    if (!(p > 0)) {
        SetText(personalRecordSec, "-");
        SetText(percentageText, "-");
        return;
    }
    const float s = gm->worldRecord.GetWorldRecordScore(m, p);
    SetText(personalRecordSec, TextFormat::Time00(p));
    MultiLanguageControl* lang = MultiLanguageControl::Instance.Get();
    // A missing language controller counts as English, which also guards the next line: GetText is
    // reached only for another language, and then lang is not null.
    const LanguageType current = lang ? lang->CurrentLanguage() : LanguageType::EN;
    const std::string pattern = current == LanguageType::EN ? std::string() : lang->GetText("percentSentence");
    SetText(percentageText, PercentSentence(current, pattern, s, p));
}

// The English sentence writes 100 minus the score, while a translated template receives the score
// itself in place of *, and the best time in place of #. A score of 30 puts 70 in the English text
// and 30 in the others; a score of -5 would give 105 and is held at 100.
std::string FinishUi::PercentSentence(LanguageType lang, const std::string& percentTemplate, float score, float best) {
    // A time faster than the world record scores below 0; no sentence claims more than 100 % of the
    // racers, or fewer than none.
    if (lang == LanguageType::EN)
        return "Your Score is Better Than " + TextFormat::Hash(std::clamp(100.0f - score, 0.0f, 100.0f)) + "% of Racers";
    std::string s = TextFormat::ReplaceEach(percentTemplate, "*", TextFormat::Hash(std::clamp(score, 0.0f, 100.0f)));
    return TextFormat::ReplaceEach(s, "#", TextFormat::Time00(best));
}

bool FinishUi::IsProgressBarFilling() const {
    const ProgressBarScript* bar = progressBarScript.Get();
    return bar && bar->FillAnimRunning();
}

void FinishUi::OnProgressBarFilled() {
    const SeasonProgress& season = SeasonProgress::Instance();
    const SeasonResult r = season.lastResult;
    const int k = season.GetCurrentStage();
    const AdsMediationController* ads = AdsMediationController::instance.Get();
    // No mediator counts as no video, the same as one that has none ready.
    const bool videoReady = ads && ads->isRewardedVideoReady();
    // A loss at stage 1 or more with the paid retry on and no video to pay with offers only the way back.
    if (r != SeasonResult::Failed || videoReady || k < 1 || !FirebaseController::SeasonRewardedStatus)
        ShowFinishButtons();
}

void FinishUi::ShowFinishButtons() {
    const SeasonProgress& season = SeasonProgress::Instance();
    const SeasonResult r = season.lastResult;
    const int k = season.GetCurrentStage();
    SetActive(triangle.Get(), true);
    engine::ui::Button* back = returnToMainMenuButton.Get();
    if (back) {
        // The button may still carry CompleteSeason from an earlier result, so it is reset to Exit
        // before the result is looked at.
        back->RemoveAllListeners();
        Bind(back, UserAction::Exit);
    }
    switch (r) {
        case SeasonResult::SeasonCompleted:
            SetActive(seasonCompletedButton.Get(), true);
            // Both visible buttons complete the season.
            if (back) {
                // Without removing Exit first, one click would send both actions.
                back->RemoveAllListeners();
                Bind(back, UserAction::CompleteSeason);
            }
            break;
        case SeasonResult::LevelCompleted: SetActive(nextMatchButton.Get(), true); break;
        case SeasonResult::Failed:
            // At stage 0, or with the paid retry switched off, trying again is free. Otherwise the
            // video button appears, and its showing is reported to analytics.
            if (k == 0 || !FirebaseController::SeasonRewardedStatus) {
                SetActive(tryAgainWithoutVideoButton.Get(), true);
            } else {
                SetActive(tryAgainVideoButton.Get(), true);
                if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) analytics->RewardedButtonShown();
            }
            break;
    }
    engine::ui::RectTransform* marker = triangle.Get();
    ProgressBarScript* bar = progressBarScript.Get();
    if (marker && bar) {
        const float targetX = bar->GetCurrentBarPosition().x * engine::ui::kCanvasUnitsPerWorldUnit;
        const engine::ui::Rect rc = marker->rect();
        const float pivotX = rc.x + rc.width * marker->pivot.x;
        // Shifts the marker by the distance still missing, which works whatever its anchors are. A
        // bar end at world x 1.5 is 150 canvas units; with the marker's pivot at 40 it moves 110.
        // Only x changes, and a repeat at the same bar position adds nothing.
        marker->anchoredPosition.x += targetX - pivotX;
    }
}

}  // namespace GameUI
