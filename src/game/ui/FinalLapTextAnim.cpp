#include "game/ui/FinalLapTextAnim.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "game/flow/BasicCoroutineHandler.h"
#include "game/ui/MultiLanguageControl.h"

namespace GameUI {

REGISTER_COMPONENT(FinalLapTextAnim);

namespace {
constexpr float kLetterStep = 0.5f;
constexpr float kFirstLetterDelay = 0.2f;
constexpr float kForeignDelay = 0.5f;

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
    isEnglish = !MultiLanguageControl::Instance || MultiLanguageControl::Instance->CurrentLanguage() == LanguageType::EN;
    auto* script = gameObject()->AddComponent<ToolScripts::AnimationScript>();
    script->animationCurve = animationCurve;
    script->loopType = ToolScripts::TweenLoopType::Once;
    script->speedFactor = isEnglish ? animationSpeed : animationSpeed * 0.5f;
    script->animatePhysics = false;
    script->autoStart = false;
    if (isEnglish) {
        for (size_t i = 0; i < letters.size(); ++i)
            script->animations.push_back(ScaleTrack(letters[i], static_cast<float>(i) * kLetterStep + kFirstLetterDelay));
    } else {
        script->animations.push_back(ScaleTrack(finalLapTextForeign, kForeignDelay));
    }
    animationScript = script;
}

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
    engine::Handle<FinalLapTextAnim> self(this);
    runner->WaitForSeconds(RemoveDelay(), [self] {
        if (auto* anim = self.Get()) anim->ResetAnimation();
    });
}

void FinalLapTextAnim::ResetAnimation() {
    if (auto* script = animationScript.Get()) script->ResetAnimation();
}

}  // namespace GameUI
