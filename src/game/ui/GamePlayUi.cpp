/*
 * Fills the race HUD from the game manager and the two events it follows. Show sets the starting
 * state for the current mode: which panels are visible, the first lap, the gold count and, in
 * record mode, the clock. After that, gold arrives through an event held while the component is
 * enabled, and clock ticks through one held from a record-mode Show until a Show in another mode
 * or destruction. Lap and elimination changes come in through SetLapCount and SetEliminateInfo.
 */
#include "game/ui/GamePlayUi.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RichText.h"
#include "game/common/TextFormat.h"
#include "game/flow/FirebaseController.h"
#include "game/flow/GameManager.h"
#include "game/progress/RecordManager.h"
#include "game/ui/MultiLanguageControl.h"

namespace GameUI {

REGISTER_COMPONENT(GamePlayUi);

namespace {
constexpr int kGoldKey = 1, kClockKey = 2;

void SetActive(const engine::Handle<engine::Object>& o, bool on) {
    if (engine::Object* p = o.Get()) p->SetActive(on);
}

std::string Text(const std::string& key) {
    if (auto* lang = MultiLanguageControl::Instance.Get()) return lang->GetText(key);
    return MultiLanguageControl::MissingText(key, LanguageType::EN);
}

// A bonus race of one lap shows neither the lap line nor the final-lap word.
bool OneLapBonus(const GameManager* gm) { return gm && gm->IsInBonusMode() && FirebaseController::LapCountOnBonus <= 1; }
}  // namespace

void GamePlayUi::OnEnable() {
    if (!GameManager::GoldCountChanged.IsSubscribed(this, kGoldKey))
        GameManager::GoldCountChanged.Subscribe(this, [this](int gold) { OnGoldCountChanged(gold); }, kGoldKey);
}

void GamePlayUi::OnDisable() { GameManager::GoldCountChanged.Unsubscribe(this, kGoldKey); }

void GamePlayUi::OnDestroy() {
    GameManager::GoldCountChanged.Unsubscribe(this, kGoldKey);
    DetachClock();
}

// Without a game manager the lap line, gold count and clock fall back to hidden or zero, though
// the remote setting can still show the gold panel.
void GamePlayUi::Show(bool shown) {
    UiPanelBase::Show(shown);
    GameManager* gm = GameManager::Instance.Get();
    bool lapShown = gm && (gm->GetCurrentGameMode() == GameMode::fixedLap || FirebaseController::ShowLapOnBR);
    if (OneLapBonus(gm)) lapShown = false;
    SetActive(lapGo, lapShown);
    SetLapCount(0, gm ? gm->lapCount : 0);
    SetActive(eliminateGo, false);
    // The event reports only changes, so the current count has to be written here.
    OnGoldCountChanged(gm ? gm->GoldCount() : 0);
    SetActive(goldPanel, FirebaseController::InGameGold || (gm && gm->IsInBonusMode()));
    const bool record = gm && gm->IsInRecordMode();
    SetActive(timePanel, record);
    if (record) {
        // Shows zero until the first tick replaces it, not the time of an earlier run.
        if (auto* t = timeText.Get()) t->SetText(TextFormat::Time00(0));
        AttachClock();
    } else {
        DetachClock();
    }
}

// lapIndex counts from zero. With three laps, index 0 gives "1/3", index 1 gives "2/3", and index
// 2 replaces "3/3" with the final-lap word and starts its animation. Index 3 changes nothing, so
// crossing the line after the last lap keeps that word.
void GamePlayUi::SetLapCount(int lapIndex, int lapCount) {
    const long long n = static_cast<long long>(lapIndex) + 1;
    if (n > lapCount) return;
    engine::ui::Text* text = lapText.Get();
    if (text) text->SetText(std::to_string(n) + "/" + std::to_string(lapCount));
    if (n != lapCount) return;
    if (text) text->SetText(Text("finalLap"));
    if (OneLapBonus(GameManager::Instance.Get())) return;
    if (auto* anim = finalLapTextAnim.Get()) anim->StartAnimation();
}

std::string GamePlayUi::EliminateSentence(const std::string& textTemplate, const std::string& name,
                                          const engine::Color& color) {
    // Only the name is escaped: markup typed into a name shows as plain characters, while the
    // colour tags around it still work.
    const std::string coloured =
        "<color=#" + TextFormat::ColorHex(color) + ">" + engine::ui::RichText::Escape(name) + "</color>";
    return TextFormat::ReplaceEach(textTemplate, "*", coloured);
}

void GamePlayUi::SetEliminateInfo(int /*playerId*/, const std::string& name, const engine::Color& color) {
    SetActive(eliminateGo, true);
    if (auto* t = eliminateText.Get()) {
        t->richText = true;
        t->SetText(EliminateSentence(Text("eliminateText"), name, color));
    }
}

void GamePlayUi::OnGoldCountChanged(int gold) {
    if (auto* t = goldText.Get()) t->SetText(std::to_string(gold));
}

void GamePlayUi::OnClockTicked(float elapsedSeconds) {
    if (auto* t = timeText.Get()) t->SetText(TextFormat::Time00(elapsedSeconds));
}

// Every panel switch of a record run calls Show again: the clock is followed once, not once per call.
void GamePlayUi::AttachClock() {
    auto& clock = RecordManager::Instance().ClockTicked;
    if (clock.IsSubscribed(this, kClockKey)) return;
    clock.Subscribe(this, [this](float s) { OnClockTicked(s); }, kClockKey);
}

void GamePlayUi::DetachClock() {
    auto& clock = RecordManager::Instance().ClockTicked;
    while (clock.IsSubscribed(this, kClockKey)) clock.Unsubscribe(this, kClockKey);
}

}  // namespace GameUI
