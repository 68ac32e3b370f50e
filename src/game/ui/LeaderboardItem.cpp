/*
 * Draws one leaderboard row from a rank, a name and whether it is the player's. Rows are reused
 * between fills, so SetItem sets both outcomes of each choice and nothing from an earlier racer
 * stays behind.
 */
#include "game/ui/LeaderboardItem.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "game/common/TextFormat.h"

namespace GameUI {

REGISTER_COMPONENT(LeaderboardItem);

// The background is not among the scene fields, so it is taken from the row's own object.
void LeaderboardItem::Awake() { background = GetComponent<engine::ui::Image>(); }

void LeaderboardItem::SetItem(int rank, const std::string& name, bool isPlayer) {
    const bool first = rank == 1;
    if (auto* t = rankText.Get()) {
        t->SetText(TextFormat::Rank(rank));
        t->gameObject()->SetActive(!first);
    }
    if (auto* t = playerNameText.Get()) {
        t->SetText(name);
        t->color = isPlayer ? firstPlayerNameColor : defaultNameColor;
    }
    if (auto* crown = crownImage.Get()) crown->gameObject()->SetActive(first);
    if (auto* bg = background.Get()) bg->color = isPlayer ? firstPlayerBgColor : defaultBgColor;
}

}  // namespace GameUI
