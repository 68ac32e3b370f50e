/*
 * Plays the final-lap word by tweening scales and carrying them into rects and font sizes. Start
 * builds one track per letter, or a single one for the translated text, and records the authored
 * sizes before the first ApplyScales overwrites them. StartAnimation then plays the tracks and
 * schedules ResetAnimation after RemoveDelay, while LateUpdate keeps the drawn sizes in step with
 * the transforms.
 */
#include "game/ui/FinalLapTextAnim.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/BasicCoroutineHandler.h"
#include "game/ui/MultiLanguageControl.h"

namespace GameUI {

REGISTER_COMPONENT(FinalLapTextAnim);

namespace {
constexpr float kLetterStep = 0.5f;
constexpr float kFirstLetterDelay = 0.2f;
constexpr float kForeignDelay = 0.5f;
// Below this scale a text is not drawn: a font that small has nothing to show.
constexpr float kHiddenTextScale = 0.01f;

// Builds a growth from nothing to full size in local space; the tracks differ only in target and
// delay.
ToolScripts::AnimationData ScaleTrack(const engine::Handle<engine::Object>& target, float delay) {
    ToolScripts::AnimationData track;
    track.transform = target;
    track.animationType = ToolScripts::TweenKind::Scale;
    track.localSpace = true;
    track.startValue = {0, 0, 0};
    track.destValue = {1, 1, 1};
    track.delayOnStart = delay;
    return track;
}
}  // namespace

void FinalLapTextAnim::Start() {
    // The language controller chooses its language in Awake, before any start.
    isEnglish = MultiLanguageControl::LiveIsEnglish();
    auto* script = gameObject()->AddComponent<ToolScripts::AnimationScript>();
    script->animationCurve = animationCurve;
    script->loopType = ToolScripts::TweenLoopType::Once;
    script->speedFactor = isEnglish ? animationSpeed : animationSpeed * 0.5f;
    script->animatePhysics = false;
    // Start only prepares the word; it waits for StartAnimation to play.
    script->autoStart = false;
    if (isEnglish) {
        // The letters follow each other by kLetterStep: 0.2, 0.7, 1.2 and so on in list order.
        for (size_t i = 0; i < letters.size(); ++i)
            script->animations.push_back(ScaleTrack(letters[i], static_cast<float>(i) * kLetterStep + kFirstLetterDelay));
    } else {
        script->animations.push_back(ScaleTrack(finalLapTextForeign, kForeignDelay));
    }
    animationScript = script;
    // Both words, whichever language is on: the other one must stay hidden too.
    for (const auto& l : letters) Bind(l);
    Bind(finalLapTextForeign);
    // Applied at once, so letters authored at scale 0 are collapsed before the first LateUpdate.
    ApplyScales();
}

void FinalLapTextAnim::Bind(const engine::Handle<engine::Object>& element) {
    engine::Object* o = element.Get();
    if (!o) return;
    auto* rt = o->GetComponent<engine::ui::RectTransform>();
    if (!rt) {
        engine::Log::Warning("FinalLapTextAnim: '" + engine::Excerpt(o->name) + "' has no rect; its growth is not drawn");
        // An element without a rect is left out of scaled, so ApplyScales never touches it, though
        // its track still runs.
        return;
    }
    ScaledElement e;
    e.object = element;
    // Must be read before ApplyScales has run on this element, because that overwrites sizeDelta
    // and fontSize with scaled values.
    e.baseSize = rt->sizeDelta;
    for (auto* t : o->GetComponentsInChildren<engine::ui::Text>(true)) e.texts.emplace_back(t, t->fontSize);
    scaled.push_back(std::move(e));
}

void FinalLapTextAnim::LateUpdate() { ApplyScales(); }

void FinalLapTextAnim::ApplyScales() {
    for (const ScaledElement& e : scaled) {
        engine::Object* o = e.object.Get();
        if (!o) continue;
        const engine::Vector3 s = o->transform().localScale();
        // The smaller axis sets the font size, since a font cannot be stretched one way; the
        // absolute value keeps a mirrored scale from turning it negative.
        const float fontScale = std::min(std::abs(s.x), std::abs(s.y));
        // A hidden text keeps its authored box and size, so it is measured (and fits) as it will be shown.
        const bool hiddenText = !e.texts.empty() && fontScale < kHiddenTextScale;
        if (auto* rt = o->GetComponent<engine::ui::RectTransform>())
            rt->sizeDelta = hiddenText ? e.baseSize : engine::Vector2{e.baseSize.x * s.x, e.baseSize.y * s.y};
        for (const auto& [h, size] : e.texts) {
            engine::ui::Text* t = h.Get();
            if (!t) continue;
            // Always scaled from the stored size, so repeated frames do not compound: a size of 40
            // at scale 0.5 gives 20 however often this runs.
            t->fontSize = hiddenText ? size : size * fontScale;
            t->SetEnabled(!hiddenText);
        }
    }
}

// Adds the track delays, divided by the speed, to the time the word stays. With four letters and
// the defaults that is 2.2 / 5 + 2 = 2.44 seconds; the translated text gives 0.5 / 5 + 2 = 2.1. A
// speed of 0 counts as 1 to avoid dividing by zero.
float FinalLapTextAnim::RemoveDelay() const {
    const float a = isEnglish ? static_cast<float>(letters.size()) * kLetterStep + kFirstLetterDelay : kForeignDelay;
    const float speed = animationSpeed != 0 ? animationSpeed : 1.0f;
    return a / speed + waitForSecondsToRemoveText;
}

void FinalLapTextAnim::StartAnimation() {
    if (auto* script = animationScript.Get()) script->StartAnimation();
    BasicCoroutineHandler* runner = BasicCoroutineHandler::Instance.Get();
    if (!runner) {
        engine::Log::Warning("FinalLapTextAnim: no BasicCoroutineHandler; the final-lap word is not removed");
        return;
    }
    // The runner is a separate object and may call back after this component is gone; the handle
    // turns that call into a no-op.
    engine::Handle<FinalLapTextAnim> self(this);
    runner->WaitForSeconds(RemoveDelay(), [self] {
        if (auto* anim = self.Get()) anim->ResetAnimation();
    });
}

void FinalLapTextAnim::ResetAnimation() {
    if (auto* script = animationScript.Get()) script->ResetAnimation();
}

}  // namespace GameUI
