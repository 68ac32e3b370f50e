#pragma once
// The finish screen's list of racers by place: a plain record the finish screen holds, its rows a
// fixed set from the scene. Every fill rewrites all rows from the game manager's finished list.
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/LeaderboardItem.h"

namespace GameUI {

class LeaderboardPanel {
public:
    engine::Handle<engine::ui::RectTransform> leaderBoard;
    engine::Handle<engine::ui::LayoutGroup> leaderBoardLayout;
    std::vector<engine::Handle<LeaderboardItem>> leaderBoardItems;

    template <class V>
    void Fields(V& v) {
        v("leaderBoard", leaderBoard);
        v("leaderBoardLayout", leaderBoardLayout);
        v("leaderBoardItems", leaderBoardItems);
    }

    int CountActiveRows() const;
    void ResizeLeaderboard();
    void FillFixedLapLeaderboard();
    void FillBattleRoyaleLeaderboard();
    static constexpr float kExtraHeight = 45;

private:
    LeaderboardItem* Row(int i) const;
};

}  // namespace GameUI
