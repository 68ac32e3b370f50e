/*
 * Draws the season as two rows of segments under separate parents, an empty one per stage and on
 * top of that count a filled one per stage won. SeasonProgress events drive it: a new season or
 * the end of loading goes through RefreshBar, a won stage adds one animated segment, and a reset
 * rebuilds the empty row. Sizes come from SetStageCountInSeason, which needs the width measured in
 * Start, so segments are made only after both. Fills run on BasicCoroutineHandler and check a
 * token and an epoch shared with the rebuild code.
 */
#include "game/ui/ProgressBarScript.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "game/flow/BasicCoroutineHandler.h"
#include "game/flow/GameManager.h"
#include "game/progress/SeasonProgress.h"

namespace GameUI {

REGISTER_COMPONENT(ProgressBarScript);

namespace {
// Each subscription is removed by the same owner and key it was added with, so Subscribe and
// Unsubscribe must use these in matching pairs.
constexpr int kSeasonKey = 1, kStageKey = 2, kResetKey = 3, kLoadingKey = 4;

void DestroyChildren(engine::ui::RectTransform* parent) {
    if (!parent) return;
    // A copy: destroying detaches children from the list being walked.
    std::vector<engine::Object*> kids = parent->gameObject()->Children();
    for (engine::Object* c : kids)
        if (!c->destroyed()) engine::Engine::Destroy(c);
}
}  // namespace

void ProgressBarScript::Awake() {
    if (auto* p = filledBarParent.Get()) filledLayout = p->GetComponent<engine::ui::LayoutGroup>();
    if (auto* p = emptyBarParent.Get()) emptyLayout = p->GetComponent<engine::ui::LayoutGroup>();
}

void ProgressBarScript::Start() {
    // Measured before subscribing, because the handlers size segments from barWidth, and
    // SetStageCountInSeason skips an unchanged count and so would not pick up a later width.
    if (auto* bg = progressBarBg.Get())
        if (auto* rt = bg->GetComponent<engine::ui::RectTransform>()) barWidth = rt->width();
    Subscribe();
}

// The handlers capture a plain this, so they must be gone before the component is.
void ProgressBarScript::OnDestroy() { Unsubscribe(); }

void ProgressBarScript::Subscribe() {
    if (subscribed) return;
    subscribed = true;
    SeasonProgress& season = SeasonProgress::Instance();
    GameManager::LoadingFinishedEvent.Subscribe(this, [this] { RefreshBar(); }, kLoadingKey);
    season.SeasonChanged.Subscribe(this, [this](int) { RefreshBar(); }, kSeasonKey);
    season.StageChanged.Subscribe(this, [this](int) { IncreaseCompletedStageCount(); }, kStageKey);
    season.StageReset.Subscribe(this, [this](int) { RebuildBar(); }, kResetKey);
}

void ProgressBarScript::Unsubscribe() {
    if (!subscribed) return;
    subscribed = false;
    SeasonProgress& season = SeasonProgress::Instance();
    GameManager::LoadingFinishedEvent.Unsubscribe(this, kLoadingKey);
    season.SeasonChanged.Unsubscribe(this, kSeasonKey);
    season.StageChanged.Unsubscribe(this, kStageKey);
    season.StageReset.Unsubscribe(this, kResetKey);
}

// The count goes first: ShowCompletedStages clamps to stageCount and builds segments with the part
// width computed from it.
void ProgressBarScript::RefreshBar() {
    SeasonProgress& season = SeasonProgress::Instance();
    SetStageCountInSeason(season.GetSeasonWinCount());
    ShowCompletedStages(season.GetCurrentStage());
    UpdateSeasonTexts();
}

void ProgressBarScript::SetStageCountInSeason(int n) {
    if (n == stageCount) return;
    if (n < 1) {
        // Every season has at least one stage; a bar of none would divide by zero.
        engine::Log::Warning("ProgressBarScript: a season of " + std::to_string(n) + " stages; the bar stays as it is");
        return;
    }
    stageCount = n;
    const float W = barWidth;
    // At width 600 and 4 stages the slot is 150, a part 127.5 and a gap 22.5. The row takes 4 *
    // 127.5 + 3 * 22.5 = 577.5, and half the remaining 22.5 gives an inset of 11. Parts grow
    // relative to their slot with n: 6 stages need 6 * 90 + 5 * 15 = 615, and the inset becomes
    // -7.
    const float slot = W / static_cast<float>(n);
    partWidth = (static_cast<float>(n) * 0.025f + 0.75f) * slot;
    partSpacing = slot * 0.15f;
    // Truncated towards zero: a bar too full for its width gets a negative inset and overflows it.
    const int inset = static_cast<int>((partSpacing + (W - (partWidth + partSpacing) * static_cast<float>(n))) * 0.5f);
    for (auto* layout : {filledLayout.Get(), emptyLayout.Get()}) {
        if (!layout) continue;
        layout->paddingLeft = inset;
        layout->paddingRight = layout->paddingTop = layout->paddingBottom = 0;
        layout->spacing = partSpacing;
    }
    // Remembered before RebuildBar empties the list, so that the same number of filled segments
    // can be made again at the new width.
    const size_t filled = filledParts.size();
    RebuildBar();
    for (size_t i = 0; i < filled; ++i)
        if (auto* img = CreateBarPart(true)) img->SetFillAmount(1);
}

// Adds the segment at the end of its row, with the current partWidth. Returns null when the row's
// parent is missing, so callers check the result before setting a fill.
engine::ui::Image* ProgressBarScript::CreateBarPart(bool filled) {
    engine::ui::RectTransform* parent = (filled ? filledBarParent : emptyBarParent).Get();
    if (!parent) {
        engine::Log::Warning("ProgressBarScript: no container for the bar's segments");
        return nullptr;
    }
    engine::Object* o = engine::Engine::CreateObject("ProgressBarPart" + std::to_string(filledParts.size()), parent->gameObject());
    auto* rt = o->AddComponent<engine::ui::RectTransform>();
    rt->pivot = {1, 0.5f};
    // The segment takes the sprite's height, drawn at the bar's height.
    rt->sizeDelta = {partWidth, parent->height()};
    auto* img = o->AddComponent<engine::ui::Image>();
    img->sprite = progressBarPartSprite;
    img->raycastTarget = false;
    img->color = filled ? FilledColor : EmptyColor;
    img->type = engine::ui::Image::Type::Filled;
    img->fillMethod = engine::ui::Image::FillMethod::Horizontal;
    img->fillOrigin = engine::ui::Image::FillOrigin::Left;
    img->fillAmount = 1;
    (filled ? filledParts : emptyParts).emplace_back(img);
    return img;
}

void ProgressBarScript::RebuildBar() {
    fillAnimRunning = false;
    // Makes fills still in progress stale: their update compares the epoch it captured with this
    // one and stops drawing.
    ++rebuildEpoch;
    DestroyChildren(filledBarParent.Get());
    DestroyChildren(emptyBarParent.Get());
    for (int i = 0; i < stageCount; ++i)
        if (auto* img = CreateBarPart(false)) img->SetFillAmount(1);
    // Filled segments start again from none, so callers add theirs after a rebuild, not before it.
    filledParts.clear();
    emptyParts.clear();
    UpdateSeasonTexts();
}

void ProgressBarScript::ShowCompletedStages(int k) {
    fillAnimRunning = false;
    RebuildBar();
    // With 5 stages, a k of 7 shows 5 filled segments and a negative k shows none.
    const int shown = std::clamp(k, 0, stageCount);
    for (int i = 0; i < shown; ++i)
        if (auto* img = CreateBarPart(true)) img->SetFillAmount(1);
}

float ProgressBarScript::EvaluateFillCurve(float t) const {
    // The last update can overshoot: at speed 2, an elapsed time of 0.52 s asks for 1.04 and is
    // read as 1.
    t = engine::Mathf::Clamp01(t);
    if (fillBarAnimationCurve.keys.empty()) return t;
    return fillBarAnimationCurve.Evaluate(t);
}

void ProgressBarScript::IncreaseCompletedStageCount() {
    engine::ui::Image* part = CreateBarPart(true);
    if (part) part->SetFillAmount(0);
    fillAnimRunning = true;
    const uint64_t token = ++fillToken;
    const uint64_t epoch = rebuildEpoch;
    // The speed divides below, so zero or a negative value is replaced by 1. A speed of 2 fills in
    // half a second.
    const float speed = barFillSpeed > 0 ? barFillSpeed : 1.0f;
    // Handles, not pointers: the bar or its segment may be destroyed while the runner still holds
    // these callbacks.
    engine::Handle<ProgressBarScript> self(this);
    engine::Handle<engine::ui::Image> segment(part);
    // Tests the token but not the epoch, so onFillAnimCompleted is called even for a fill whose
    // bar was rebuilt meanwhile.
    auto finish = [self, token] {
        ProgressBarScript* bar = self.Get();
        if (!bar) return;
        // Only the latest fill ends the running state; an earlier one ending must not cut it short.
        if (token == bar->fillToken) bar->fillAnimRunning = false;
        if (bar->onFillAnimCompleted) bar->onFillAnimCompleted();
    };
    BasicCoroutineHandler* runner = BasicCoroutineHandler::Instance.Get();
    if (!runner) {
        engine::Log::Warning("ProgressBarScript: no BasicCoroutineHandler; the segment is shown filled at once");
        if (part) part->SetFillAmount(EvaluateFillCurve(1));
        finish();
        return;
    }
    runner->UpdateForSeconds(
        1.0f / speed,
        [self, segment, epoch, speed](float elapsed) {
            ProgressBarScript* bar = self.Get();
            if (!bar || !bar->fillAnimRunning || bar->rebuildEpoch != epoch) return;
            if (auto* img = segment.Get()) img->SetFillAmount(bar->EvaluateFillCurve(speed * elapsed));
        },
        finish);
}

void ProgressBarScript::UpdateSeasonTexts() {
    const int season = SeasonProgress::Instance().GetCurrentSeason();
    if (auto* t = currentLevelText.Get()) t->SetText(std::to_string(season));
    // Widened before adding, so the largest int does not overflow.
    if (auto* t = nextLevelText.Get()) t->SetText(std::to_string(static_cast<int64_t>(season) + 1));
}

engine::Vector2 ProgressBarScript::GetCurrentBarPosition() {
    const float perWorld = engine::ui::kCanvasUnitsPerWorldUnit;
    engine::ui::Image* last = nullptr;
    // Walks back from the newest segment, passing over handles whose image is gone.
    for (auto it = filledParts.rbegin(); it != filledParts.rend() && !last; ++it) last = it->Get();
    if (!last) {
        const float inset = emptyLayout ? static_cast<float>(emptyLayout->paddingLeft) : 0.0f;
        // With nothing filled, the position is the bar's left edge plus the inset. A centred bar
        // 600 wide with inset 11 gives (-300 + 11) / 100 = -2.89.
        float left = -barWidth * 0.5f;
        if (auto* bg = progressBarBg.Get())
            if (auto* rt = bg->GetComponent<engine::ui::RectTransform>()) left = rt->rect().x;
        return {(left + inset) / perWorld, 0};
    }
    // Lay out now: a segment made this frame has not been placed by the layout pass yet.
    if (auto* layout = filledLayout.Get()) layout->Layout();
    auto* rt = last->GetComponent<engine::ui::RectTransform>();
    // For x -289, width 127.5 and a gap of 22.5 the result is (-289 + 127.5 + 11.25) / 100 =
    // -1.5025.
    const engine::ui::Rect r = rt->rect();
    // The segment's right middle, then half a gap on.
    return {(r.x + r.width + partSpacing * 0.5f) / perWorld, (r.y + r.height * 0.5f) / perWorld};
}

}  // namespace GameUI
