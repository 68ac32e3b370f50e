#pragma once
// The final-lap word: grows in letter by letter (English pictures) or as one text (every other
// language), stays a moment and vanishes. Its letters are authored at scale 0, since the tween only
// writes its start value once it runs.
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/AnimationCurve.h"
#include "engine/ui/Text.h"
#include "game/ui/tools/AnimationScript.h"

namespace GameUI {

class FinalLapTextAnim : public engine::Component {
public:
    std::vector<engine::Handle<engine::Object>> letters;
    engine::Handle<engine::Object> finalLapTextForeign;
    engine::AnimationCurve animationCurve;
    float animationSpeed = 5;
    float waitForSecondsToRemoveText = 2;
    bool isEnglish = true;
    engine::Handle<ToolScripts::AnimationScript> animationScript;

    template <class V>
    void Fields(V& v) {
        v("letters", letters);
        v("finalLapTextForeign", finalLapTextForeign);
        v("animationCurve", animationCurve);
        v("animationSpeed", animationSpeed);
        v("waitForSecondsToRemoveText", waitForSecondsToRemoveText);
    }

    void Start() override;
    // The screen UI draws rects, not transform scales: the word's scale is carried into its rects and
    // font sizes after the tween has stepped.
    void LateUpdate() override;
    void StartAnimation();
    void ResetAnimation();
    // Seconds from StartAnimation to the word's removal.
    float RemoveDelay() const;

private:
    struct ScaledElement {
        engine::Handle<engine::Object> object;
        engine::Vector2 baseSize;
        std::vector<std::pair<engine::Handle<engine::ui::Text>, float>> texts;  // with their authored sizes
    };
    void Bind(const engine::Handle<engine::Object>& element);
    void ApplyScales();
    std::vector<ScaledElement> scaled;
};

}  // namespace GameUI
