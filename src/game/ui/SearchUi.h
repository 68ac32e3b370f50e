#pragma once
// The pretend online search before a normal race: the mode's title, a tip, and the stand on which
// the player's slot is filled at once and each opponent's slot after a short random wait, while the
// search bar grows one step per racer. About a second after the last name the race is started.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/SearchingPlayer.h"
#include "game/ui/UiPanelBase.h"

namespace GameUI {

class SearchUi : public UiPanelBase {
public:
    engine::Handle<engine::ui::Text> tipText;
    engine::Handle<engine::ui::Image> loadingBar;
    float barFullWidth = 0;
    engine::Handle<engine::ui::Image> titleImage;
    engine::Handle<engine::ui::Text> titleText, titleTextUnderlay;
    float spaceBetweenCharacters = 2.5f;
    std::string battleRoyaleTitle = "title_last_man_standing";
    std::string classicModeTitle = "title_classic_race";
    std::vector<engine::Handle<SearchingPlayer>> players;
    std::vector<std::string> battleRoyaleTips, classicModeTips;
    std::function<void()> searchCallback;
    std::vector<int> usedNameIndexes;

    template <class V>
    void Fields(V& v) {
        v("tipText", tipText);
        v("loadingBar", loadingBar);
        v("titleImage", titleImage);
        v("titleText", titleText);
        v("titleTextUnderlay", titleTextUnderlay);
        v("spaceBetweenCharacters", spaceBetweenCharacters);
        v("battleRoyaleTitle", battleRoyaleTitle);
        v("classicModeTitle", classicModeTitle);
        v("players", players);
    }

    void Awake() override;
    void Start() override;
    void Show(bool shown) override;

    void StartForSearching(std::function<void()> callback);
    std::string PickOpponentName();

    float BarWidth() const;
    // Racers shown in the current search (the flow's count, held to the slots there are).
    int SlotCount() const { return slotCount; }

private:
    engine::Routine OpponentRevealRoutine();
    void SetBarWidth(float width);
    int slotCount = 0;
    engine::RoutineId revealRoutine;
};

}  // namespace GameUI
