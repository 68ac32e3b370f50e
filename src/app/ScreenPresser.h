#pragma once
// The screens' side of a harness run: presses the button the shown screen offers, as a player
// would, with a tap at the button's centre through the real pointer route (engine::Input::QueueTap).
// Which button: the main menu's play (and the new-map pop-up's OK first), on the finish screen the
// season, next or try-again choice the result offers and else the way back, the bonus finish's and
// the record panel's way back, the rate-us panel's close. Now and then it visits the store from the
// menu, takes its free gold and buys what the gold reaches. The player's jumps are Autoplay's.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"

class ScreenPresser : public engine::Component {
public:
    // Seconds a player looks at the menu, and at a finish or other choice, before pressing.
    float menuDelay = 0.5f;
    float choiceDelay = 1.0f;
    // A pressed button still offered this long after its press (its press did nothing) is pressed again.
    float retrySeconds = 5.0f;

    // A presser on its own object, kept across scene loads; the one already there when present.
    static ScreenPresser* Install();

    void Update() override;

    // Whether a player could press this button now: active, interactable, on a shown panel.
    static bool Pressable(const engine::ui::Button* button);
    // Whether a press at the button's centre reaches it (nothing above it takes the pointer).
    static bool Reaches(const engine::ui::Button* button);

private:
    struct Pressed {
        engine::Handle<engine::ui::Button> button;
        float at = 0;
    };
    engine::ui::Button* Choose(float& delay);
    engine::ui::Button* StoreChoice();
    bool StoreVisitDue() const;
    bool RecentlyPressed(const engine::ui::Button* b) const;

    // Menu visits counted as the menu is shown; one store visit at most per menu visit.
    int menuVisits = 0;
    bool menuWasShown = false, storeVisited = false, freeGoldTaken = false;

    engine::Handle<engine::ui::Button> current;
    float currentSince = 0;
    std::vector<Pressed> pressed;
};
