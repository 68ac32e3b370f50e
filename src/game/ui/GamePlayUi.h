#pragma once
// The race HUD: the lap line (or the final-lap word), the racer about to be eliminated, the gold
// count, the clock of world-record runs, and the standings rows beside them. It never takes the
// pointer: a click anywhere during a race is a jump.
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/ui/FinalLapTextAnim.h"
#include "game/ui/UiPanelBase.h"

namespace GameUI {

class GamePlayUi : public UiPanelBase {
public:
    engine::Handle<engine::Object> lapGo;
    engine::Handle<engine::ui::Text> lapText;
    engine::Handle<engine::Object> eliminateGo;
    engine::Handle<engine::ui::Text> eliminateText;
    engine::Handle<engine::Object> goldPanel;
    engine::Handle<engine::ui::Text> goldText;
    engine::Handle<engine::Object> timePanel;
    engine::Handle<engine::ui::Text> timeText;
    engine::Handle<FinalLapTextAnim> finalLapTextAnim;

    template <class V>
    void Fields(V& v) {
        v("lapGo", lapGo);
        v("lapText", lapText);
        v("eliminateGo", eliminateGo);
        v("eliminateText", eliminateText);
        v("goldPanel", goldPanel);
        v("goldText", goldText);
        v("timePanel", timePanel);
        v("timeText", timeText);
        v("finalLapTextAnim", finalLapTextAnim);
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Show(bool shown) override;
    void SetLapCount(int lapIndex, int lapCount);
    void SetEliminateInfo(int playerId, const std::string& name, const engine::Color& color);
    void OnGoldCountChanged(int gold);
    void OnClockTicked(float elapsedSeconds);

    // The elimination sentence: every "*" of the template becomes the coloured, escaped name.
    static std::string EliminateSentence(const std::string& textTemplate, const std::string& name,
                                         const engine::Color& color);

private:
    void AttachClock();
    void DetachClock();
};

}  // namespace GameUI
