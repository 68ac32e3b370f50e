#pragma once
// The screen that stands in for the matchmaking search before a bonus race: a loading bar, the bonus
// title growing in letter by letter (English pictures) or as one translated text, and a level banner
// rising from below the screen. It calls the flow back once its loading has run.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/AnimationCurve.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace ToolScripts {
class AnimationScript;
}

namespace GameUI {

// The renderer draws a UI element from its rect alone, while tweens move and scale its transform.
// This carries an element's transform (world position at 100 canvas units per unit, local scale)
// over to its rect, and its texts' sizes, from the layout the scene gave it.
class UiTransformBinding {
public:
    // Reads the element's layout and puts its transform at the rect's pivot, keeping its scale.
    void Bind(engine::Object* element);
    // Writes the transform's offset from the layout and its scale onto the rect and its texts.
    void Apply() const;
    bool bound() const { return static_cast<bool>(object); }
    engine::Vector3 layoutWorld() const { return baseWorld; }
    engine::Object* element() const { return object.Get(); }

private:
    engine::Handle<engine::Object> object;
    engine::Vector2 baseSize, baseAnchored;
    engine::Vector3 baseWorld;
    struct TextSize {
        engine::Handle<engine::ui::Text> text;
        float fontSize;
    };
    std::vector<TextSize> texts;
};

// The world point of a rect's pivot: the canvas is centred on the world origin.
engine::Vector3 RectPivotWorld(const engine::ui::RectTransform& rt);

class BonusLoadingUi : public engine::Component {
public:
    engine::Handle<engine::ui::RectTransform> loadingBar;
    float barFullWidth = 0;
    float barHeight = 0;
    float loadingDuration = 2;
    std::vector<engine::Handle<engine::Object>> bonusLetters;
    engine::AnimationCurve bonusAnimCurve;
    engine::Handle<engine::ui::RectTransform> levelText;
    float animationSpeed = 2;
    engine::Handle<engine::ui::RectTransform> bonusTextForeign;
    engine::Handle<engine::ui::RectTransform> levelTextForeign;
    bool isEnglish = true;

    template <class V>
    void Fields(V& v) {
        v("loadingBar", loadingBar);
        v("bonusLetters", bonusLetters);
        v("bonusAnimCurve", bonusAnimCurve);
        v("levelText", levelText);
        v("animationSpeed", animationSpeed);
        v("bonusTextForeign", bonusTextForeign);
        v("levelTextForeign", levelTextForeign);
    }

    void Awake() override;
    void LateUpdate() override;

    // Shows the screen and runs the loading; done runs once, when the loading duration has passed.
    void StartLoading(std::function<void()> done);

    void FillBar(std::function<void()> done);
    void AnimateBonusLetters();
    void AnimateLevelText();

    // The two tween players; the same two are reset and refilled on every loading.
    engine::Handle<ToolScripts::AnimationScript> lettersPlayer, levelPlayer;
    // Half the UI camera's visible height in world units.
    float UiCameraOrthographicSize() const;

private:
    engine::Routine BonusBarFillRoutine(std::function<void()> done);
    void CaptureLayout();
    void SetBarWidth(float width);
    // A player ready to be filled: the existing one rewound, or a new one on the screen's object.
    ToolScripts::AnimationScript* PreparePlayer(engine::Handle<ToolScripts::AnimationScript>& slot);
    // Hands the filled tracks to the player; one that has already started binds them at once.
    static void Launch(ToolScripts::AnimationScript& player);
    void SyncBindings() const;

    bool layoutCaptured = false;
    engine::RoutineId fillRoutine;
    std::vector<UiTransformBinding> bindings;  // letters, foreign title, both banners
};

}  // namespace GameUI
