#pragma once
// One row of the finish screen's leaderboard: rank (or the crown for first place) and name, the
// player's own row in its own colours.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace GameUI {

class LeaderboardItem : public engine::Component {
public:
    engine::Handle<engine::ui::Text> rankText;
    engine::Handle<engine::ui::Text> playerNameText;
    engine::Handle<engine::ui::Image> crownImage;
    engine::Color firstPlayerBgColor{1, 0.85f, 0.3f, 1};
    engine::Color defaultBgColor = engine::Color::white();
    engine::Color firstPlayerNameColor = engine::Color::black();
    engine::Color defaultNameColor = engine::Color::white();
    engine::Handle<engine::ui::Image> background;

    template <class V>
    void Fields(V& v) {
        v("rankText", rankText);
        v("playerNameText", playerNameText);
        v("crownImage", crownImage);
        v("firstPlayerBgColor", firstPlayerBgColor);
        v("defaultBgColor", defaultBgColor);
        v("firstPlayerNameColor", firstPlayerNameColor);
        v("defaultNameColor", defaultNameColor);
    }

    void Awake() override;
    void SetItem(int rank, const std::string& name, bool isPlayer);
};

}  // namespace GameUI
