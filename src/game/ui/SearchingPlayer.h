#pragma once
// One slot of the search stand: a racer's name above the figure of its character.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/WorldText.h"
#include "game/racers/CharacterBase.h"
#include "game/racers/Controller.h"

namespace GameUI {

class SearchingPlayer : public engine::Component {
public:
    engine::Handle<engine::ui::WorldText> playerName;
    engine::Handle<Controller> playerMotor;
    std::vector<engine::Handle<CharacterBase>> characters;
    engine::Color playerNameColor{0.1f, 0.1f, 0.1f, 1};
    engine::Color opponentNameColor{1, 1, 1, 1};

    template <class V>
    void Fields(V& v) {
        v("playerName", playerName);
        v("playerMotor", playerMotor);
        v("characters", characters);
        v("playerNameColor", playerNameColor);
        v("opponentNameColor", opponentNameColor);
    }

    // Shows the name here and gives it to the racer for the race.
    void SetPlayer(const std::string& name);
    void ShowCharacter(int id);
    void ResetPlayer();
};

}  // namespace GameUI
