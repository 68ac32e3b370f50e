/*
 * Shows a racer's name with the one model whose id matches its active character, and clears both
 * on reset.
 */
#include "game/ui/SearchingPlayer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"

REGISTER_COMPONENT_AS(GameUI::SearchingPlayer, "SearchingPlayer");

namespace GameUI {

void SearchingPlayer::SetPlayer(const std::string& name) {
    Controller* motor = playerMotor.Get();
    if (motor) motor->SetPlayer(name);
    // The name goes to the motor first. Without a motor, character 0 is shown and the label takes
    // the player's colour.
    ShowCharacter(motor ? motor->GetActiveCharacterId() : 0);
    if (engine::ui::WorldText* label = playerName.Get()) {
        label->SetText(name);
        label->color = motor && motor->isAIPlayer ? opponentNameColor : playerNameColor;
    }
}

void SearchingPlayer::ShowCharacter(int id) {
    // An id that no model carries leaves all of them hidden.
    for (auto& h : characters)
        if (CharacterBase* model = h.Get()) model->gameObject()->SetActive(model->id == id);
}

void SearchingPlayer::ResetPlayer() {
    for (auto& h : characters)
        if (CharacterBase* model = h.Get()) model->gameObject()->SetActive(false);
    if (engine::ui::WorldText* label = playerName.Get()) label->SetText("");
}

}  // namespace GameUI
