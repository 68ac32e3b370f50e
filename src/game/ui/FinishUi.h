#pragma once
// The finish screen after a normal race: the race's leaderboard, the best time against the world
// record, the season bar that fills for a won stage, and, once the bar has stopped filling, the
// choices that fit the result.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/common/Enums.h"
#include "game/ui/LeaderboardPanel.h"
#include "game/ui/ProgressBarScript.h"
#include "game/ui/UiPanelBase.h"

namespace GameUI {

class FinishUi : public UiPanelBase {
public:
    engine::Handle<ProgressBarScript> progressBarScript;
    LeaderboardPanel leaderBoardPanel;
    engine::Handle<engine::ui::Button> returnToMainMenuButton;
    engine::Handle<engine::ui::Button> tryAgainWithoutVideoButton;
    engine::Handle<engine::ui::Button> tryAgainVideoButton;
    engine::Handle<engine::ui::Button> seasonCompletedButton;
    engine::Handle<engine::ui::Button> nextMatchButton;
    engine::Handle<engine::ui::RectTransform> triangle;
    engine::Handle<engine::Object> recordPanel;
    engine::Handle<engine::ui::Text> percentageText;
    engine::Handle<engine::ui::Text> worldRecordSec;
    engine::Handle<engine::ui::Text> personalRecordSec;

    template <class V>
    void Fields(V& v) {
        v("progressBarScript", progressBarScript);
        v("leaderBoardPanel", leaderBoardPanel);
        v("returnToMainMenuButton", returnToMainMenuButton);
        v("tryAgainWithoutVideoButton", tryAgainWithoutVideoButton);
        v("tryAgainVideoButton", tryAgainVideoButton);
        v("seasonCompletedButton", seasonCompletedButton);
        v("nextMatchButton", nextMatchButton);
        v("triangle", triangle);
        v("recordPanel", recordPanel);
        v("percentageText", percentageText);
        v("worldRecordSec", worldRecordSec);
        v("personalRecordSec", personalRecordSec);
    }

    void Start() override;

    void UpdateFinishUi(GameMode mode, int rank);
    void FillFixedLapLeaderboard() { leaderBoardPanel.FillFixedLapLeaderboard(); }
    void FillBattleRoyaleLeaderboard() { leaderBoardPanel.FillBattleRoyaleLeaderboard(); }
    bool IsProgressBarFilling() const;
    void OnProgressBarFilled();
    void ShowFinishButtons();

    // The comparison sentence for a best time p and its world-record score s.
    static std::string PercentSentence(LanguageType lang, const std::string& percentTemplate, float score, float best);

private:
    void UpdateRecords();
    void BindButtons();
    bool buttonsBound = false;
};

}  // namespace GameUI
