#pragma once
// The season bar: one segment per stage of the season, the won stages filled, the season number at
// the left end and the next one at the right. Built at run time from one segment sprite, so one
// component serves seasons of any length; the main menu and the finish screen each hold one.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/AnimationCurve.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace GameUI {

class ProgressBarScript : public engine::Component {
public:
    // 8-bit colours (253, 152, 39) and (161, 191, 208).
    static constexpr engine::Color FilledColor{253 / 255.0f, 152 / 255.0f, 39 / 255.0f, 1};
    static constexpr engine::Color EmptyColor{161 / 255.0f, 191 / 255.0f, 208 / 255.0f, 1};

    engine::Handle<engine::ui::RectTransform> emptyBarParent;
    engine::Handle<engine::ui::RectTransform> filledBarParent;
    engine::Handle<engine::ui::Image> progressBarBg;
    std::string progressBarPartSprite = "bar_segment";
    engine::Handle<engine::ui::Text> currentLevelText;
    engine::Handle<engine::ui::Text> nextLevelText;
    float barFillSpeed = 1;
    // The fill over the animation, read at 0..1; a curve without keys fills linearly.
    engine::AnimationCurve fillBarAnimationCurve;
    std::function<void()> onFillAnimCompleted;

    int stageCount = 0;
    engine::Handle<engine::ui::LayoutGroup> filledLayout, emptyLayout;
    std::vector<engine::Handle<engine::ui::Image>> filledParts, emptyParts;
    float barWidth = 0;
    float partWidth = 0;
    float partSpacing = 0;

    template <class V>
    void Fields(V& v) {
        v("emptyBarParent", emptyBarParent);
        v("filledBarParent", filledBarParent);
        v("progressBarBg", progressBarBg);
        v("progressBarPartSprite", progressBarPartSprite);
        v("currentLevelText", currentLevelText);
        v("nextLevelText", nextLevelText);
        v("barFillSpeed", barFillSpeed);
        v("fillBarAnimationCurve", fillBarAnimationCurve);
    }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    bool FillAnimRunning() const { return fillAnimRunning; }

    void SetStageCountInSeason(int n);
    void IncreaseCompletedStageCount();
    void ShowCompletedStages(int k);
    void RebuildBar();
    void RefreshBar();
    void UpdateSeasonTexts();
    // Where the bar's filled part ends, in world units (100 canvas units each).
    engine::Vector2 GetCurrentBarPosition();
    engine::ui::Image* CreateBarPart(bool filled);
    float EvaluateFillCurve(float t) const;

private:
    void Subscribe();
    void Unsubscribe();
    bool fillAnimRunning = false;
    // Each fill and each rebuild bumps these, so an old fill neither animates a rebuilt bar nor ends
    // the fill that started after it.
    uint64_t fillToken = 0;
    uint64_t rebuildEpoch = 0;
    bool subscribed = false;
};

}  // namespace GameUI
