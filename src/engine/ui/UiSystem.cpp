#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasMapping.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PointerDownHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/Registered.h"

namespace engine::ui {

namespace {
bool installed = false;
}

void UiSystem::EnsureInstalled() {
    if (installed) return;
    installed = true;
    Engine::AddSystem(Phase::UiLayout, [](float) { LayoutAll(); });
    Engine::AddSystem(Phase::Input, [](float) {
        for (auto* f : detail::LiveOf(detail::Registered<InputField>())) f->ProcessInput();
        if (Input::GetMouseButtonDown(0)) {
            Vector2 c = ScreenToCanvas(Input::mousePosition(), Screen::width, Screen::height);
            RoutePointerDown(c);
        }
    });
    static const bool hooked = (Engine::OnReset([] { installed = false; }), true);
    (void)hooked;
}

void UiSystem::LayoutAll() {
    for (auto* g : detail::LiveOf(detail::Registered<LayoutGroup>())) g->Layout();
}

Vector2 UiSystem::ScreenToCanvas(Vector2 px, int w, int h) {
    // The same mapping the renderer draws with: height-matched, fit to width below 16:9.
    Vector2 c = render::CanvasMapping::ForWindow(w, h).ToCanvas(px);
    return {c.x - kReferenceWidth * 0.5f, c.y - kReferenceHeight * 0.5f};
}

std::vector<Object*> UiSystem::DrawOrder() {
    std::vector<std::pair<int, Object*>> canvases;
    for (Object* r : Engine::RootObjects())
        for (auto* c : r->GetComponentsInChildren<Canvas>()) canvases.push_back({c->sortingOrder, c->gameObject()});
    std::stable_sort(canvases.begin(), canvases.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<Object*> out;
    std::function<void(Object*)> walk = [&](Object* o) {
        if (!o->activeInHierarchy() || o->destroyed()) return;
        out.push_back(o);
        for (Object* c : o->Children())
            if (!c->GetComponent<Canvas>()) walk(c);
    };
    for (auto& [order, o] : canvases) walk(o);
    return out;
}

static Component* TopTarget(Vector2 p, bool* blocked) {
    auto order = UiSystem::DrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Object* o = *it;
        auto* g = o->GetComponent<Graphic>();
        auto* rt = o->GetComponent<RectTransform>();
        if (!g || !rt || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
        GroupState gs = EffectiveGroup(o);
        if (!gs.blocksRaycasts) continue;
        if (!rt->rect().Contains(p)) continue;
        if (blocked) *blocked = !gs.interactable;
        return g;
    }
    return nullptr;
}

bool UiSystem::RoutePointerDown(Vector2 p) {
    bool blocked = false;
    Component* hit = TopTarget(p, &blocked);
    if (!hit) return false;
    if (blocked) return true;
    // The press goes to the first handler on the element or its parents.
    for (Object* o = hit->gameObject(); o; o = o->parent()) {
        if (auto* h = o->GetComponent<PointerDownHandler>(); h && h->isActiveAndEnabled()) {
            h->onPointerDown.Invoke();
            return true;
        }
        if (auto* b = o->GetComponent<Button>(); b && b->isActiveAndEnabled()) {
            b->Click();
            return true;
        }
        if (auto* f = o->GetComponent<InputField>(); f && f->isActiveAndEnabled()) {
            f->Focus();
            return true;
        }
    }
    return true;
}

bool UiSystem::IsPointerOverUi(Vector2 px) {
    return TopTarget(ScreenToCanvas(px, Screen::width, Screen::height), nullptr) != nullptr;
}

}  // namespace engine::ui

namespace engine::ui {

Rect UiSystem::ScreenRectOf(const Object* o) {
    const RectTransform* rt = o ? o->GetComponent<RectTransform>() : nullptr;
    if (!rt) return {};
    Rect r = rt->rect();
    auto m = render::CanvasMapping::ForWindow(Screen::width, Screen::height);
    Vector2 p = m.ToPixels({r.x + kReferenceWidth * 0.5f, r.y + kReferenceHeight * 0.5f});
    return {p.x, p.y, m.LengthToPixels(r.width), m.LengthToPixels(r.height)};
}

}  // namespace engine::ui
