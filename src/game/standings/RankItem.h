#pragma once
// One row of the standings panel. A row follows whichever racer holds its rank, and freezes once its
// racer has finished or been eliminated, until the next race resets it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

class Controller;

class RankItem : public engine::Component {
public:
    engine::Handle<engine::ui::Text> playerName;    // rank + ". " + name
    engine::Handle<engine::Object> lastPlayerImage; // last place (battle royale)
    engine::Handle<engine::Object> eliminatedRed;
    engine::Handle<engine::Object> outlineGo;       // the player's own row
    bool isEliminated = false;
    bool discardUpdate = false;
    int shownPlayerId = -1;

    template <class V>
    void Fields(V& v) {
        v("playerName", playerName);
        v("lastPlayerImage", lastPlayerImage);
        v("eliminatedRed", eliminatedRed);
        v("outlineGo", outlineGo);
    }

    void Awake() override;

    void ResetItem();
    void SetPlayer(int rank, Controller* racer, bool isLast);
    void PlayerFinished(int rank, const std::string& name);
    void EliminatePlayer();

    static std::string RowText(int rank, const std::string& name) { return std::to_string(rank) + ". " + name; }
};
