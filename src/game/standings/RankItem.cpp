/*
 * Fills one row of the standings with a name, a text colour and markers. SetPlayer refreshes the
 * row until PlayerFinished or EliminatePlayer locks it, and ResetItem opens it again.
 */
#include "game/standings/RankItem.h"

#include "engine/core/ComponentRegistry.h"
#include "game/flow/GameManager.h"
#include "game/racers/Controller.h"

REGISTER_COMPONENT(RankItem);

namespace {
void Show(const engine::Handle<engine::Object>& o, bool on) {
    if (engine::Object* p = o.Get()) p->SetActive(on);
}
}  // namespace

void RankItem::Awake() { ResetItem(); }

void RankItem::ResetItem() {
    Show(eliminatedRed, false);
    Show(outlineGo, false);
    Show(lastPlayerImage, false);
    // Stands for no racer shown, so the next SetPlayer fills the row; this relies on no racer
    // having the id -1.
    shownPlayerId = -1;
    isEliminated = false;
    discardUpdate = false;
}

void RankItem::SetPlayer(int rank, Controller* racer, bool isLast) {
    if (!racer || isEliminated || discardUpdate) return;
    // The row already shows this racer: leave it, last-place marker included.
    if (racer->playerID == shownPlayerId) return;
    shownPlayerId = racer->playerID;
    engine::ui::Text* text = playerName.Get();
    if (text) text->SetText(RowText(rank, racer->GetPlayerName()));
    const bool human = !racer->isAIPlayer;
    Show(outlineGo, human);
    if (text) text->color = human ? engine::Color::black() : engine::Color::white();
    GameManager* gm = GameManager::Instance.Get();
    // In other modes the marker is left alone here and stays hidden as the reset left it.
    if (gm && gm->GetCurrentGameMode() == GameMode::battleRoyale) Show(lastPlayerImage, isLast);
}

void RankItem::PlayerFinished(int rank, const std::string& name) {
    // Later SetPlayer calls now return early and cannot overwrite the finisher's name.
    discardUpdate = true;
    if (engine::ui::Text* text = playerName.Get()) text->SetText(RowText(rank, name));
}

void RankItem::EliminatePlayer() {
    Show(eliminatedRed, true);
    Show(lastPlayerImage, false);
    isEliminated = true;
}
