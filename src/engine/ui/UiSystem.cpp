/*
 * Runs the UI's per-frame work in the engine's phases: input fields, then a pointer press, then a
 * release in the input phase, and layout with button tints in the layout phase. Hit testing goes
 * through the draw order backwards, so what is drawn last is hit first, and a press then climbs
 * from the hit graphic to the nearest element that reacts. The press only remembers its button in
 * file-level state; the release decides whether that is a click. Routing works in canvas units
 * centred on (0, 0), so pixels are converted first.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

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
// Set by a press and cleared by the next press, the release or an engine reset. It is a handle so
// that a button destroyed while held reads as null at the release.
Handle<Button> pressedButton;

int Depth(const Object* o) {
    int d = 0;
    for (const Object* p = o->parent(); p; p = p->parent()) ++d;
    return d;
}

void Walk(Object* o, std::vector<Object*>& out) {
    if (!o->activeSelf() || o->destroyed()) return;
    out.push_back(o);
    // A nested canvas is left to DrawOrder, which walks each live canvas itself; entering it here
    // would list its elements twice and ignore its sortingOrder.
    for (Object* c : o->Children())
        if (!c->GetComponent<Canvas>()) Walk(c, out);
}

// The first element at or above the hit that reacts to the pointer.
Object* PressTarget(Object* hit) {
    for (Object* o = hit; o; o = o->parent()) {
        if (auto* h = o->GetComponent<PointerDownHandler>(); h && h->isActiveAndEnabled()) return o;
        if (auto* b = o->GetComponent<Button>(); b && b->isActiveAndEnabled()) return o;
        if (auto* f = o->GetComponent<InputField>(); f && f->isActiveAndEnabled()) return o;
        // The canvas object itself has been tested by now. The climb ends here so that a press
        // does not reach handlers above its canvas.
        if (o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}
}  // namespace

void UiSystem::EnsureInstalled() {
    if (installed) return;
    installed = true;
    pressedButton = nullptr;
    Engine::AddSystem(Phase::UiLayout, [](float) { LayoutAll(); });
    Engine::AddSystem(Phase::Input, [](float) {
        RectTransform::NewLinkFrame();
        // Fields take the frame's typing before the press is routed, so text typed in the frame of
        // a click goes to the field that already had the focus.
        for (auto* f : detail::LiveOf(detail::Registered<InputField>())) f->ProcessInput();
        // Press before release: a tap brings both in one frame. Presses kept from the game while input
        // is blocked still reach the screens, where the screen that covers the game takes them first.
        if (Input::GetMouseButtonDown(0) || Input::GetBlockedPointerDown())
            RoutePointerDown(ScreenToCanvas(Input::mousePosition(), Screen::width, Screen::height));
        if (Input::GetMouseButtonUp(0) || Input::GetBlockedPointerUp())
            RoutePointerUp(ScreenToCanvas(Input::mousePosition(), Screen::width, Screen::height));
    });
    // The static registers the hook once, however often the systems are installed. Clearing the
    // flag lets the first call after a reset add them again.
    static const bool hooked = (Engine::OnReset([] {
        installed = false;
        RectTransform::NewLinkFrame();
        pressedButton = nullptr;
    }), true);
    (void)hooked;
}

void UiSystem::LayoutAll() {
    auto groups = detail::LiveOf(detail::Registered<LayoutGroup>());
    // Outer groups first: an inner group lays out within the size its parent group gave it.
    if (groups.size() > 1) {
        std::vector<std::pair<int, LayoutGroup*>> byDepth;
        byDepth.reserve(groups.size());
        for (auto* g : groups) byDepth.push_back({Depth(g->gameObject()), g});
        // Stable, so groups at equal depth keep their creation order: depths 3, 1, 3 run as 1, 3,
        // 3.
        std::stable_sort(byDepth.begin(), byDepth.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (auto& [d, g] : byDepth) g->Layout();
    } else {
        for (auto* g : groups) g->Layout();
    }
    for (auto* b : detail::LiveOf(detail::Registered<Button>())) b->ApplyTint();
}

Vector2 UiSystem::CanvasSize() {
    auto m = render::CanvasMapping::ForWindow(Screen::width, Screen::height);
    return {m.canvasWidth, m.canvasHeight};
}

Rect UiSystem::CanvasRect() {
    Vector2 s = CanvasSize();
    return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
}

Vector2 UiSystem::ScreenToCanvas(Vector2 px, int w, int h) {
    // The same mapping the renderer draws with.
    Vector2 c = render::CanvasMapping::ForWindow(w, h).ToCanvas(px);
    // Moves the origin to the centre of the reference canvas: a mapped point of (960, 540) becomes
    // (0, 0).
    return {c.x - kReferenceWidth * 0.5f, c.y - kReferenceHeight * 0.5f};
}

Vector2 UiSystem::CanvasToScreen(Vector2 c, int w, int h) {
    return render::CanvasMapping::ForWindow(w, h).ToPixels({c.x + kReferenceWidth * 0.5f, c.y + kReferenceHeight * 0.5f});
}

std::vector<Object*> UiSystem::DrawOrder() {
    auto canvases = detail::LiveOf(detail::Registered<Canvas>());
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<Object*> out;
    for (Canvas* c : canvases) Walk(c->gameObject(), out);
    return out;
}

Object* UiSystem::RaycastTarget(Vector2 p) {
    auto order = DrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Object* o = *it;
        auto* g = o->GetComponent<Graphic>();
        if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
        auto* rt = o->GetComponent<RectTransform>();
        if (!rt || !rt->rect().Contains(p)) continue;
        if (!EffectiveGroup(o).blocksRaycasts) continue;
        return o;
    }
    return nullptr;
}

bool UiSystem::RoutePointerDown(Vector2 p) {
    pressedButton = nullptr;
    Object* hit = RaycastTarget(p);
    if (!hit) return false;
    Object* target = PressTarget(hit);
    if (!target) return true;  // a plain graphic still takes the press from what lies under it
    for (auto* h : target->GetComponents<PointerDownHandler>())
        if (h->isActiveAndEnabled()) h->onPointerDown.Invoke();
    // A handler may have destroyed the target, and then its button and field must be left alone.
    if (target->destroyed()) return true;
    // A button that is not interactable is not remembered, yet the press still counts as taken.
    if (auto* b = target->GetComponent<Button>(); b && b->IsInteractable()) pressedButton = b;
    if (auto* f = target->GetComponent<InputField>(); f && f->isActiveAndEnabled() && EffectiveGroup(target).interactable)
        f->Focus();
    return true;
}

bool UiSystem::RoutePointerUp(Vector2 p) {
    Button* pressed = pressedButton.Get();
    pressedButton = nullptr;
    Object* hit = RaycastTarget(p);
    if (!pressed) return hit != nullptr;
    Object* target = hit ? PressTarget(hit) : nullptr;
    // The release climbs the same way as the press did, so pressing a button's icon and releasing
    // on its background still clicks.
    if (target && target->GetComponent<Button>() == pressed) pressed->Click();
    return hit != nullptr;
}

bool UiSystem::IsPointerOverUi(Vector2 px) {
    return RaycastTarget(ScreenToCanvas(px, Screen::width, Screen::height)) != nullptr;
}

Rect UiSystem::ScreenRectOf(const Object* o) {
    const RectTransform* rt = o ? o->GetComponent<RectTransform>() : nullptr;
    if (!rt) return {};
    Rect r = rt->rect();
    auto m = render::CanvasMapping::ForWindow(Screen::width, Screen::height);
    // The corner is mapped as a point, with the centring undone; width and height are only scaled.
    Vector2 p = m.ToPixels({r.x + kReferenceWidth * 0.5f, r.y + kReferenceHeight * 0.5f});
    return {p.x, p.y, m.LengthToPixels(r.width), m.LengthToPixels(r.height)};
}

}  // namespace engine::ui
