/*
 * Sizes the leaderboard to the number of active racers and writes the finished list into its rows.
 * Both fills first call ResizeLeaderboard, which switches rows on or off, and then
 * CountActiveRows, whose result decides how many rows are written. The fixed-lap fill places
 * finishers from the top down, the battle royale fill from the bottom up, and places not yet
 * decided show a question mark.
 */
#include "game/ui/LeaderboardPanel.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/flow/GameManager.h"
#include "game/racers/Controller.h"

namespace GameUI {

namespace {
constexpr const char* kOpenPlace = "?";

GameManager* Manager() {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) engine::Log::Warning("Leaderboard: no game manager in the scene; the rows stay as they are");
    return gm;
}

// A racer whose handle no longer resolves still takes up its place, shown as open.
void Place(LeaderboardItem* row, int rank, const engine::Handle<Controller>& racer) {
    if (!row) return;
    if (const Controller* c = racer.Get()) row->SetItem(rank, c->GetPlayerName(), !c->isAIPlayer);
    else row->SetItem(rank, kOpenPlace, false);
}
}  // namespace

LeaderboardItem* LeaderboardPanel::Row(int i) const {
    if (i < 0 || i >= static_cast<int>(leaderBoardItems.size())) return nullptr;
    return leaderBoardItems[static_cast<size_t>(i)].Get();
}

// Counts rows active in the hierarchy, so a row under an inactive parent does not count. The panel
// must therefore be visible before a fill, or no row is written.
int LeaderboardPanel::CountActiveRows() const {
    int n = 0;
    for (const auto& h : leaderBoardItems)
        if (const LeaderboardItem* row = h.Get())
            if (row->gameObject()->activeInHierarchy()) ++n;
    return n;
}

void LeaderboardPanel::ResizeLeaderboard() {
    const GameManager* gm = GameManager::Instance.Get();
    const int rows = static_cast<int>(leaderBoardItems.size());
    // A race cannot have more racers than the list has rows; should it, the extra racers get none.
    const int n = std::clamp(gm ? gm->GetActivePlayerCount() : 0, 0, rows);
    float rowHeights = 0;
    for (int i = 0; i < rows; ++i) {
        LeaderboardItem* row = Row(i);
        if (!row) continue;
        row->gameObject()->SetActive(i < n);
        if (i < n)
            if (auto* rt = row->GetComponent<engine::ui::RectTransform>()) rowHeights += rt->sizeDelta.y;
    }
    const engine::ui::LayoutGroup* layout = leaderBoardLayout.Get();
    const float top = layout ? static_cast<float>(layout->paddingTop) : 0.0f;
    const float spacing = layout ? layout->spacing : 0.0f;
    // With three racers, top padding 10, spacing 5 and rows 40 high, this is 10 + 45 + 5 * 2 + 120
    // = 185. The max keeps an empty list from adding a negative gap.
    const float height = top + kExtraHeight + spacing * static_cast<float>(std::max(n - 1, 0)) + rowHeights;
    if (auto* frame = leaderBoard.Get()) frame->sizeDelta.y = height;
}

void LeaderboardPanel::FillFixedLapLeaderboard() {
    ResizeLeaderboard();
    GameManager* gm = Manager();
    if (!gm) return;
    const auto& finished = gm->GetFinishedPlayers();
    const int active = CountActiveRows();
    const int placed = std::min(static_cast<int>(finished.size()), active);
    // With five active rows and two finishers, rows 0 and 1 get ranks 1 and 2, and the next loop
    // marks ranks 3 to 5 as open.
    for (int i = 0; i < placed; ++i) Place(Row(i), i + 1, finished[static_cast<size_t>(i)]);
    for (int j = placed; j < active; ++j)
        if (LeaderboardItem* row = Row(j)) row->SetItem(j + 1, kOpenPlace, false);
}

void LeaderboardPanel::FillBattleRoyaleLeaderboard() {
    ResizeLeaderboard();
    GameManager* gm = Manager();
    if (!gm) return;
    const int a = CountActiveRows();
    const auto& finished = gm->GetFinishedPlayers();
    const int count = static_cast<int>(finished.size());
    if (count > 5) engine::Log::Warning("finished count more than 5! : " + std::to_string(a - 1));
    // The first racer out takes the bottom row; a racer beyond the rows has no place to show.
    for (int i = 0; i < std::min(count, a); ++i) Place(Row(a - 1 - i), a - i, finished[static_cast<size_t>(i)]);
    // With five rows and two racers out, the first out has rank 5 in row 4 and the second rank 4
    // in row 3, leaving 3 open rows with ranks 1 to 3. Zero or less means no open row, and the
    // loop does not run.
    const int open = a - count;
    for (int row = 0; row < open; ++row)
        if (LeaderboardItem* item = Row(row)) item->SetItem(row + 1, kOpenPlace, false);
}

}  // namespace GameUI
