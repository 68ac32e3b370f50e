/*
 * Runs the bonus loading screen: StartLoading starts a routine that fills the bar and calls back,
 * while two tween players grow the title and raise the level banner. The tweens write transforms,
 * and LateUpdate has the bindings copy those into rects and font sizes, measured from the layout
 * that CaptureLayout recorded. That capture must precede anything that resizes the bar or moves an
 * element, so Awake and StartLoading both ask for it and a flag lets only the first through.
 */
#include "game/ui/BonusLoadingUi.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/common/Enums.h"
#include "game/ui/MultiLanguageControl.h"
#include "game/ui/UiManagerNew.h"
#include "game/ui/tools/AnimationScript.h"

namespace GameUI {

REGISTER_COMPONENT(BonusLoadingUi);

using engine::Vector2;
using engine::Vector3;

namespace {

// Below this scale a text is not drawn at all: a zero-sized font has nothing to show.
constexpr float kHiddenTextScale = 0.01f;

// The panel manager's UI camera, when it has one; a manager without that member yields nothing.
template <class M>
engine::Camera* UiCameraOf(M* manager) {
    // The check depends on M, so a manager type without uiCamera still compiles: the branch is
    // discarded and the function returns nullptr.
    if constexpr (requires { manager->uiCamera.Get(); }) {
        if (manager) return manager->uiCamera.Get();
    }
    return nullptr;
}


// The rect's size, keeping whatever its anchors already stretch.
void SetRectSize(engine::ui::RectTransform& rt, float w, float h) {
    engine::ui::Rect r = rt.rect();
    // The rect's size minus sizeDelta is the part the anchors contribute. A rect 300 wide with a
    // sizeDelta of 100 has 200 from its anchors, so asking for 250 writes 50.
    rt.sizeDelta = {w - (r.width - rt.sizeDelta.x), h - (r.height - rt.sizeDelta.y)};
}

}  // namespace

Vector3 RectPivotWorld(const engine::ui::RectTransform& rt) {
    engine::ui::Rect r = rt.rect();
    const float k = engine::ui::kCanvasUnitsPerWorldUnit;
    // A rect starting at x = 100, 200 wide with pivot 0.5, has its pivot at 200 canvas units,
    // which is x = 2 in the world.
    return {(r.x + r.width * rt.pivot.x) / k, (r.y + r.height * rt.pivot.y) / k, 0};
}

void UiTransformBinding::Bind(engine::Object* element) {
    object = element;
    texts.clear();
    if (!element) return;
    auto* rt = element->GetComponent<engine::ui::RectTransform>();
    if (!rt) {
        engine::Log::Warning("UI element " + engine::Excerpt(element->name) + " has no rect; its animation is not drawn");
        // With the handle cleared, Apply skips this binding and element() no longer finds it.
        object = nullptr;
        return;
    }
    baseSize = rt->sizeDelta;
    baseAnchored = rt->anchoredPosition;
    baseWorld = RectPivotWorld(*rt);
    // The transform starts exactly at baseWorld, so Apply sees no offset until a tween moves it,
    // and the first sync leaves the element in its place.
    element->transform().SetPosition(baseWorld);
    for (auto* t : element->GetComponentsInChildren<engine::ui::Text>(true)) texts.push_back({t, t->fontSize});
}

void UiTransformBinding::Apply() const {
    engine::Object* o = object.Get();
    if (!o) return;
    auto* rt = o->GetComponent<engine::ui::RectTransform>();
    if (!rt) return;
    const Vector3 s = o->transform().localScale();
    const Vector3 d = o->transform().position() - baseWorld;
    const float k = engine::ui::kCanvasUnitsPerWorldUnit;
    // Size, position and font size are computed from the recorded base, not from the current
    // values, so applying the same transform every frame does not add up.
    rt->sizeDelta = {baseSize.x * s.x, baseSize.y * s.y};
    rt->anchoredPosition = {baseAnchored.x + d.x * k, baseAnchored.y + d.y * k};
    // A font has one size, so the smaller axis decides: a scale of (0.5, 1) halves the text while
    // the rect keeps its full height. The absolute value keeps a mirrored element from getting a
    // negative font size.
    const float fontScale = std::min(std::abs(s.x), std::abs(s.y));
    for (auto& ts : texts) {
        auto* t = ts.text.Get();
        if (!t) continue;
        t->fontSize = ts.fontSize * fontScale;
        t->SetEnabled(fontScale >= kHiddenTextScale);
    }
}

void BonusLoadingUi::Awake() { CaptureLayout(); }

void BonusLoadingUi::CaptureLayout() {
    if (layoutCaptured) return;
    layoutCaptured = true;
    if (auto* bar = loadingBar.Get()) {
        // Read while the bar still has its scene width; StartLoading sets it to 0 straight after
        // the capture, and the fill needs this value as its end.
        barFullWidth = bar->width();
        barHeight = bar->height();
    } else {
        engine::Log::Warning("BonusLoadingUi: no loading bar; the loading runs without one");
    }
    // AnimateLevelText measures the banner's starting point from this position, so the screen's
    // own transform must also match its rect.
    if (auto* rt = gameObject()->GetComponent<engine::ui::RectTransform>())
        gameObject()->transform().SetPosition(RectPivotWorld(*rt));
    auto bind = [this](engine::Object* o) {
        if (!o) return;
        // The entry stays in the list even when Bind finds no rect; Apply then does nothing for
        // it.
        bindings.emplace_back();
        bindings.back().Bind(o);
    };
    for (auto& letter : bonusLetters) bind(letter.Get());
    if (auto* t = bonusTextForeign.Get()) bind(t->gameObject());
    if (auto* t = levelText.Get()) bind(t->gameObject());
    if (auto* t = levelTextForeign.Get()) bind(t->gameObject());
    SyncBindings();
}

void BonusLoadingUi::SyncBindings() const {
    for (auto& b : bindings) b.Apply();
}

// After the tweens of this frame have run (they step in the update), so the drawn frame shows them.
void BonusLoadingUi::LateUpdate() { SyncBindings(); }

void BonusLoadingUi::StartLoading(std::function<void()> done) {
    // The screen starts inactive, so it may meet its layout only now.
    CaptureLayout();
    gameObject()->SetActive(true);
    SetBarWidth(0);
    FillBar(std::move(done));
    // The language must be settled before the two Animate calls, which choose their targets,
    // delays and speeds by it.
    isEnglish = MultiLanguageControl::LiveIsEnglish();
    if (auto* t = bonusTextForeign.Get()) t->gameObject()->SetActive(!isEnglish);
    if (auto* t = levelTextForeign.Get()) t->gameObject()->SetActive(!isEnglish);
    if (auto* t = levelText.Get()) t->gameObject()->SetActive(isEnglish);
    AnimateBonusLetters();
    AnimateLevelText();
    // Carries the new start positions and scales into the rects at once, without waiting for
    // LateUpdate.
    SyncBindings();
}

void BonusLoadingUi::FillBar(std::function<void()> done) {
    // A second loading restarts the bar: the earlier one must not call back as well.
    if (fillRoutine) StopRoutine(fillRoutine);
    fillRoutine = StartRoutine(BonusBarFillRoutine(std::move(done)));
}

engine::Routine BonusLoadingUi::BonusBarFillRoutine(std::function<void()> done) {
    float remaining = loadingDuration;
    for (;;) {
        // With the default duration of 2, half a second leaves 1.5 and draws the bar at half
        // width. It is full at 1 second, and done runs at 2.
        remaining -= engine::Time::deltaTime;
        // Elapsed seconds, not the share of the duration: the bar is full after one second.
        SetBarWidth(engine::Mathf::Lerp(0, barFullWidth, engine::Mathf::Clamp01(loadingDuration - remaining)));
        if (remaining <= 0) {
            // Cleared before the callback, so that a callback that starts another loading does not
            // make FillBar stop the routine it is being called from.
            fillRoutine = {};
            if (done) done();
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

void BonusLoadingUi::SetBarWidth(float width) {
    if (auto* bar = loadingBar.Get()) SetRectSize(*bar, width, barHeight);
}

ToolScripts::AnimationScript* BonusLoadingUi::PreparePlayer(engine::Handle<ToolScripts::AnimationScript>& slot) {
    if (auto* old = slot.Get()) {
        // The rewind comes while the old tracks are still listed; clearing first would leave it
        // nothing to rewind.
        old->ResetAnimation();
        old->animations.clear();
        return old;
    }
    auto* p = gameObject()->AddComponent<ToolScripts::AnimationScript>();
    slot = p;
    return p;
}

void BonusLoadingUi::Launch(ToolScripts::AnimationScript& player) {
    // A player just added by PreparePlayer takes this exit on the first loading. On later loadings
    // it has already started and will not bind the new tracks itself, so the lines below do it.
    if (!player.hasStarted()) return;  // its start binds the tracks and plays
    for (auto& track : player.animations) track.Init(&player, player.animatePhysics);
    if (player.autoStart) player.StartAnimation();
}

void BonusLoadingUi::AnimateBonusLetters() {
    auto* player = PreparePlayer(lettersPlayer);
    player->animationCurve = bonusAnimCurve;
    player->loopType = ToolScripts::TweenLoopType::Once;
    player->animatePhysics = false;
    player->autoStart = true;
    // The single translated text grows at half the speed factor of the letters: 1 instead of 2
    // with the default animationSpeed.
    player->speedFactor = isEnglish ? animationSpeed : animationSpeed * 0.5f;
    auto scaleTrack = [](engine::Object* o, float delay) {
        ToolScripts::AnimationData d;
        d.transform = o;
        d.animationType = ToolScripts::TweenKind::Scale;
        d.localSpace = true;
        d.startValue = Vector3{0, 0, 0};
        d.destValue = Vector3{1, 1, 1};
        d.delayOnStart = delay;
        return d;
    };
    if (isEnglish) {
        // Delays grow with the index, so the letters appear in list order: 0.2, 0.7, 1.2 and so
        // on. A missing letter leaves its gap in time, since the index still advances.
        for (size_t i = 0; i < bonusLetters.size(); ++i)
            if (auto* letter = bonusLetters[i].Get()) player->animations.push_back(scaleTrack(letter, float(i) * 0.5f + 0.2f));
    } else if (auto* t = bonusTextForeign.Get()) {
        // The tween writes its start value only once it runs; without this the text would show at
        // full size during its delay.
        t->gameObject()->transform().SetLocalScale({0, 0, 0});
        player->animations.push_back(scaleTrack(t->gameObject(), 0.2f));
    }
    Launch(*player);
}

void BonusLoadingUi::AnimateLevelText() {
    auto* banner = levelText.Get();
    auto* foreign = levelTextForeign.Get();
    auto* player = PreparePlayer(levelPlayer);
    player->animationCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    player->loopType = ToolScripts::TweenLoopType::Once;
    player->animatePhysics = false;
    player->autoStart = true;
    player->speedFactor = isEnglish ? animationSpeed * 1.5f : animationSpeed;
    if (!banner) {
        engine::Log::Warning("BonusLoadingUi: no level banner to animate");
        // The player is launched even with no tracks, so it goes through the same start as on a
        // complete screen.
        Launch(*player);
        return;
    }
    // The banner's place in the layout, not where an earlier loading may have left it mid-flight.
    Vector3 destination = banner->gameObject()->transform().position();
    // On a second loading the transform may still hold an earlier tween's position, while the
    // binding keeps the one from the scene. The translated banner heads for this same destination.
    for (auto& b : bindings)
        if (b.element() == banner->gameObject()) destination = b.layoutWorld();
    // The UI camera shows one orthographic size below its centre. With a size of 5 the banner
    // starts 5.5 units below the screen's position, and the extra tenth helps keep it out of view.
    const Vector3 lowered = gameObject()->transform().position() - Vector3::up() * (1.1f * UiCameraOrthographicSize());
    banner->gameObject()->transform().SetPosition(lowered);
    if (foreign) foreign->gameObject()->transform().SetPosition(lowered);
    engine::Object* moving = isEnglish ? banner->gameObject() : (foreign ? foreign->gameObject() : nullptr);
    if (moving) {
        ToolScripts::AnimationData d;
        d.transform = moving;
        d.animationType = ToolScripts::TweenKind::Move;
        d.localSpace = false;
        d.startValue = lowered;
        d.destValue = destination;
        d.delayOnStart = isEnglish ? 4.0f : 1.5f;
        player->animations.push_back(d);
    }
    Launch(*player);
}

// Tries the panel manager's camera first, then the first orthographic camera found in the scene,
// and last the canvas reference height, so the banner has a starting depth even with no camera.
float BonusLoadingUi::UiCameraOrthographicSize() const {
    if (auto* cam = UiCameraOf(UiManagerNew::Instance.Get())) return cam->orthographicSize;
    for (auto* cam : engine::Engine::FindObjectsInScene<engine::Camera>())
        if (cam->orthographic) return cam->orthographicSize;
    // The canvas's own half height at 100 units per world unit: what a UI camera over it would show.
    return engine::ui::kReferenceHeight / (2 * engine::ui::kCanvasUnitsPerWorldUnit);
}

}  // namespace GameUI
