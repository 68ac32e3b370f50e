/*
 * Runs alpha fades and position sequences from one shared list. The starting calls append an entry
 * and return its id, and Update advances the entries each frame. Kill only marks entries dead;
 * Update removes them later and then runs the callbacks of those that finished.
 */
#include "engine/ui/Tween.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {
// Fades use from, to and duration; a Move uses steps, stepIndex and stepFrom, and its elapsed
// counts within the current step.
struct Active {
    int id;
    Handle<Object> owner;
    enum Kind { Graphic, Group, Move } kind;
    Handle<ui::Graphic> graphic;
    Handle<ui::CanvasGroup> group;
    float from = 0, to = 0, duration = 0, elapsed = 0;
    std::vector<Tween::Step> steps;
    size_t stepIndex = 0;
    Vector3 stepFrom;
    Ease ease = Ease::Linear;
    std::function<void()> done;
    bool dead = false;
};
std::vector<Active> tweens;
// Not reset with the list, so an id kept from before a reset does not match a newer tween.
int nextId = 1;
bool installed = false;
}  // namespace

// At t = 0.25 InOutQuad gives 0.125, and at t = 0.5 OutQuad gives 0.75. Clamping t keeps a late
// frame from overshooting the target.
float Tween::Apply(Ease e, float t) {
    t = Mathf::Clamp01(t);
    switch (e) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

void Tween::EnsureInstalled() {
    if (installed) return;
    installed = true;
    Engine::AddSystem(Phase::LateTweens, [](float dt) { Update(dt); });
    // The static makes the reset hook register once, while clearing the installed flag lets the
    // system be added again after each reset.
    static const bool hooked = (Engine::OnReset([] {
        tweens.clear();
        installed = false;
    }), true);
    (void)hooked;
}

int Tween::FadeAlpha(ui::Graphic* g, float to, float seconds, std::function<void()> onComplete) {
    EnsureInstalled();
    Active a{nextId++, Handle<Object>(g->gameObject()), Active::Graphic};
    a.graphic = Handle<ui::Graphic>(g);
    // The start is read now, not at the first update. An earlier fade on the same graphic keeps
    // running, and while both run the later one writes last.
    a.from = g->color.a;
    a.to = to;
    a.duration = seconds;
    a.done = std::move(onComplete);
    tweens.push_back(std::move(a));
    return nextId - 1;
}

int Tween::FadeGroup(ui::CanvasGroup* g, float to, float seconds, std::function<void()> onComplete) {
    EnsureInstalled();
    Active a{nextId++, Handle<Object>(g->gameObject()), Active::Group};
    a.group = Handle<ui::CanvasGroup>(g);
    a.from = g->alpha;
    a.to = to;
    a.duration = seconds;
    a.done = std::move(onComplete);
    tweens.push_back(std::move(a));
    return nextId - 1;
}

int Tween::MoveSequence(Object* target, std::vector<Step> steps, Ease ease, std::function<void()> onComplete) {
    EnsureInstalled();
    Active a{nextId++, Handle<Object>(target), Active::Move};
    a.steps = std::move(steps);
    a.ease = ease;
    a.stepFrom = target->transform().position();
    a.done = std::move(onComplete);
    tweens.push_back(std::move(a));
    return nextId - 1;
}

// A killed tween does not run its completion callback, unless Update has already collected it.
void Tween::Kill(int id) {
    for (auto& t : tweens)
        if (t.id == id) t.dead = true;
}

void Tween::KillAllOf(const Object* target) {
    for (auto& t : tweens)
        if (t.owner.Get() == target) t.dead = true;
}

bool Tween::IsActive(int id) {
    for (auto& t : tweens)
        if (t.id == id && !t.dead) return true;
    return false;
}

void Tween::Update(float dt) {
    size_t n = tweens.size();
    // Callbacks wait until the loop is over, because one that starts a tween may reallocate the
    // list under the reference held here.
    std::vector<std::function<void()>> completions;
    for (size_t i = 0; i < n; ++i) {
        Active& a = tweens[i];
        Object* o = a.owner.Get();
        // A tween whose owner is gone ends without its callback.
        if (a.dead || !o || o->destroyed()) {
            a.dead = true;
            continue;
        }
        a.elapsed += dt;
        if (a.kind == Active::Move) {
            while (a.stepIndex < a.steps.size()) {
                Step& s = a.steps[a.stepIndex];
                float t = s.duration > 0 ? a.elapsed / s.duration : 1.0f;
                if (!s.hold) o->transform().SetPosition(Vector3::LerpUnclamped(a.stepFrom, s.target, Apply(a.ease, t)));
                if (t < 1.0f) break;
                // Time left over goes to the next step: after 0.25 s, a 0.2 s step ends and the
                // next one starts with 0.05 s already elapsed.
                a.elapsed -= s.duration;
                if (!s.hold) a.stepFrom = s.target;
                else a.stepFrom = o->transform().position();
                ++a.stepIndex;
                if (a.stepIndex < a.steps.size() && a.steps[a.stepIndex].hold) a.stepFrom = o->transform().position();
            }
            // An empty step list also lands here, so it completes on its first update.
            if (a.stepIndex >= a.steps.size()) {
                a.dead = true;
                if (a.done) completions.push_back(a.done);
            }
            continue;
        }
        // A fade with no duration reaches its end value on the first update.
        float t = a.duration > 0 ? Mathf::Clamp01(a.elapsed / a.duration) : 1.0f;
        float v = a.from + (a.to - a.from) * t;
        if (a.kind == Active::Graphic) {
            if (auto* g = a.graphic.Get()) g->color.a = v;
        } else if (auto* g = a.group.Get()) {
            g->alpha = v;
        }
        if (t >= 1.0f) {
            a.dead = true;
            if (a.done) completions.push_back(a.done);
        }
    }
    std::erase_if(tweens, [](const Active& a) { return a.dead; });
    for (auto& c : completions) c();
}

}  // namespace engine
