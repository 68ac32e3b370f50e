/*
 * Turns the shared enum values into fixed texts, such as the mode names in GameManager's log
 * lines. A number outside the enum gets a fallback name, so a caller never receives null.
 */
#include "game/common/Enums.h"

const char* ToString(GameMode m) { return m == GameMode::battleRoyale ? "battleRoyale" : "fixedLap"; }

const char* ToString(UserAction a) {
    switch (a) {
        case UserAction::Nothing: return "Nothing";
        case UserAction::TryAgain: return "TryAgain";
        case UserAction::Exit: return "Exit";
        case UserAction::NextLevel: return "NextLevel";
        case UserAction::CompleteSeason: return "CompleteSeason";
    }
    return "Nothing";
}

const char* ToString(PlayerState s) {
    // Indexed by the enum's number, so the order must match PlayerState: ClimbingUp is 2 and reads
    // names[2]. A new state needs its name here and a higher bound below, or it reads as OnGround.
    static const char* names[] = {"OnGround", "OnAir", "ClimbingUp", "ClimbingDown", "OnZipline", "OnPole",
                                  "OnLadder", "OnRope", "OnSwing", "OnRamp", "OnAirBoots"};
    int i = static_cast<int>(s);
    return i >= 0 && i <= 10 ? names[i] : "OnGround";
}

const char* ToString(ItemType t) {
    switch (t) {
        case ItemType::Tshirt: return "Tshirt";
        case ItemType::Animation: return "Animation";
        case ItemType::Character: return "Character";
    }
    return "Tshirt";
}

const char* ToString(PanelType p) {
    switch (p) {
        case PanelType::MainMenu: return "MainMenu";
        case PanelType::Finish: return "Finish";
        case PanelType::Search: return "Search";
        case PanelType::GamePlay: return "GamePlay";
        case PanelType::WorldRecord: return "WorldRecord";
        case PanelType::Empty: return "Empty";
    }
    return "Empty";
}

const char* ToString(LanguageType l) {
    static const char* names[] = {"EN", "TR", "RU", "ZH", "KO", "JA", "PT", "DE", "FR", "ES", "IT"};
    int i = static_cast<int>(l);
    // The same scheme as for PlayerState: 7 gives DE, while 11 or -1 gives EN.
    return i >= 0 && i <= 10 ? names[i] : "EN";
}
