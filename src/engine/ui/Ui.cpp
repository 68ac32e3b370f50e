/*
 * Places UI elements, lays out groups and routes mouse and keyboard input to them. Components
 * install the systems when they awake; input fields and layout groups also enter lists that the
 * systems read each frame. A press is converted to canvas units, tested against the elements from
 * the topmost down, and handed to the first handler found from the hit element upwards. Layout and
 * hit-testing share RectTransform::rect, which works in units centred on the canvas.
 */
#include "engine/ui/Ui.h"

#include <algorithm>
#include <functional>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasMapping.h"

namespace engine::ui {

REGISTER_COMPONENT(Canvas);
REGISTER_COMPONENT(RectTransform);
REGISTER_COMPONENT(CanvasGroup);
REGISTER_COMPONENT(Image);
REGISTER_COMPONENT(Text);
REGISTER_COMPONENT(WorldText);
REGISTER_COMPONENT(Button);
REGISTER_COMPONENT(InputField);
REGISTER_COMPONENT(LayoutGroup);

namespace {
Rect CanvasRect() { return {-kReferenceWidth / 2, -kReferenceHeight / 2, kReferenceWidth, kReferenceHeight}; }

// Ancestors without a RectTransform are skipped, and the search stops at the nearest canvas.
Rect ParentRect(const Object* o) {
    for (const Object* p = o->parent(); p; p = p->parent()) {
        if (p->GetComponent<Canvas>()) return CanvasRect();
        if (auto* rt = p->GetComponent<RectTransform>()) return rt->rect();
    }
    return CanvasRect();
}
}  // namespace

void Canvas::Awake() { UiSystem::EnsureInstalled(); }

// Recurses through ParentRect up to the canvas. Under a parent with x 0 and width 200, anchors 0
// to 1, sizeDelta.x -20 and a centred pivot give w = 180, refX = 100 and a left edge at 10.
Rect RectTransform::rect() const {
    Rect pr = ParentRect(gameObject());
    float ax0 = pr.x + pr.width * anchorMin.x, ax1 = pr.x + pr.width * anchorMax.x;
    float ay0 = pr.y + pr.height * anchorMin.y, ay1 = pr.y + pr.height * anchorMax.y;
    float w = (ax1 - ax0) + sizeDelta.x, h = (ay1 - ay0) + sizeDelta.y;
    // The pivot sits at the anchor reference point plus the anchored position.
    float refX = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    float refY = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    return {refX - w * pivot.x, refY - h * pivot.y, w, h};
}

Vector2 RectTransform::offsetMin() const {
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}
Vector2 RectTransform::offsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}
// Inverse of the two getters: offsets of -30 and 70 with pivot 0.5 give a size of 100 and a
// position of -30 + 50 = 20.
void RectTransform::SetOffsets(Vector2 mn, Vector2 mx) {
    sizeDelta = {mx.x - mn.x, mx.y - mn.y};
    anchoredPosition = {mn.x + sizeDelta.x * pivot.x, mn.y + sizeDelta.y * pivot.y};
}

// Combines the groups on the object and all its ancestors: alphas multiply, and one enabled group
// that turns a flag off turns it off for everything below. Disabled groups have no say.
GroupState EffectiveGroup(const Object* o) {
    GroupState g;
    for (const Object* p = o; p; p = p->parent())
        if (auto* cg = p->GetComponent<CanvasGroup>(); cg && cg->enabled()) {
            g.alpha *= cg->alpha;
            g.interactable = g.interactable && cg->interactable;
            g.blocksRaycasts = g.blocksRaycasts && cg->blocksRaycasts;
        }
    return g;
}

void Button::Click() {
    if (!interactable || !isActiveAndEnabled()) return;
    if (!EffectiveGroup(gameObject()).interactable) return;
    onClick.Invoke();
}

namespace {
// Registered at creation so the per-frame passes need no scene walk.
std::vector<Handle<InputField>>& inputFields() {
    static std::vector<Handle<InputField>> v;
    return v;
}
std::vector<Handle<LayoutGroup>>& layoutGroups() {
    static std::vector<Handle<LayoutGroup>> v;
    return v;
}
// Dead handles leave the list for good, while inactive components stay listed and are only left
// out of the result. The result is a separate vector, so a listener that creates a component
// during the pass does not disturb the caller's loop.
template <class T>
std::vector<T*> LiveOf(std::vector<Handle<T>>& list) {
    std::erase_if(list, [](const Handle<T>& h) { return !h; });
    std::vector<T*> out;
    for (auto& h : list)
        if (T* t = h.Get(); t && t->isActiveAndEnabled()) out.push_back(t);
    return out;
}
}  // namespace

void InputField::Awake() {
    UiSystem::EnsureInstalled();
    inputFields().emplace_back(this);
}
void LayoutGroup::Awake() {
    UiSystem::EnsureInstalled();
    layoutGroups().emplace_back(this);
}

void InputField::Focus() { focused = true; }
void InputField::EndEdit() {
    if (!focused) return;
    // Cleared before the event, so a listener that calls EndEdit again returns at once.
    focused = false;
    onEndEdit.Invoke(text);
}

// Counts the UTF-8 bytes that are not continuation bytes, so a two-byte "é" counts as one.
static size_t CodePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void InputField::ProcessInput() {
    if (!focused || !isActiveAndEnabled()) return;
    bool changed = false;
    for (unsigned char c : Input::inputString()) (void)c;
    std::string add = Input::inputString();
    // Drop control characters typed in.
    std::string clean;
    // The bytes must be unsigned here: as signed chars, those of non-ASCII text would be negative
    // and fail the first test.
    for (unsigned char c : add)
        if (c >= 0x20 && c != 0x7f) clean.push_back(static_cast<char>(c));
    size_t pos = 0;
    while (pos < clean.size()) {
        size_t len = 1;
        unsigned char c = clean[pos];
        // The lead byte gives the sequence length, so a character is added whole or not at all
        // when the limit is reached. A limit of 0 or less means none.
        if (c >= 0xF0) len = 4; else if (c >= 0xE0) len = 3; else if (c >= 0xC0) len = 2;
        if (characterLimit > 0 && CodePoints(text) >= static_cast<size_t>(characterLimit)) break;
        text += clean.substr(pos, len);
        pos += len;
        changed = true;
    }
    if (Input::GetKeyDown(Key::Backspace) && !text.empty()) {
        // Steps back over continuation bytes to erase a whole code point. This runs after typing,
        // so it can remove a character typed in the same frame.
        size_t i = text.size() - 1;
        while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
        text.erase(i);
        changed = true;
    }
    // Sent once for all of a frame's edits, and before Return can end the edit, so listeners hear
    // the new text first.
    if (changed) onValueChanged.Invoke(text);
    if (Input::GetKeyDown(Key::Return)) EndEdit();
}

// Places the active children in child order; inactive ones leave no gap.
void LayoutGroup::Layout() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    Rect r = self->rect();
    std::vector<RectTransform*> kids;
    for (Object* c : gameObject()->Children())
        if (!c->destroyed() && c->activeSelf())
            if (auto* rt = c->GetComponent<RectTransform>()) kids.push_back(rt);
    float x = static_cast<float>(paddingLeft), y = static_cast<float>(paddingTop);
    // The last column needs no spacing after it, hence the extra spacing in the sum: width 320,
    // paddings of 10, cells of 90 and spacing 10 give 310 / 100, so 3 columns. At least one column
    // is kept, as cols is a divisor below.
    int cols = constraintCount > 0
                   ? constraintCount
                   : std::max(1, static_cast<int>((r.width - paddingLeft - paddingRight + spacing) / (cellSize.x + spacing)));
    for (size_t i = 0; i < kids.size(); ++i) {
        RectTransform* k = kids[i];
        // Children are placed from the parent's top-left corner.
        k->anchorMin = k->anchorMax = {0, 1};
        // With both anchors on one point, sizeDelta is the child's full size, and this pivot makes
        // anchoredPosition its top-left corner. Y grows upwards, so the rows below use negative
        // values.
        k->pivot = {0, 1};
        if (kind == LayoutKind::Grid) {
            // With 3 columns, child 4 goes to column 1 of row 1, both counted from 0.
            int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
            k->sizeDelta = cellSize;
            k->anchoredPosition = {paddingLeft + col * (cellSize.x + spacing), -(paddingTop + row * (cellSize.y + spacing))};
        } else if (kind == LayoutKind::Vertical) {
            // Only the width is controlled; the child's own height still sets where the next one
            // starts.
            if (childControlSize) k->sizeDelta.x = r.width - paddingLeft - paddingRight;
            k->anchoredPosition = {x, -y};
            y += k->sizeDelta.y + spacing;
        } else {
            if (childControlSize) k->sizeDelta.y = r.height - paddingTop - paddingBottom;
            k->anchoredPosition = {x, -y};
            x += k->sizeDelta.x + spacing;
        }
    }
}

namespace {
bool installed = false;
}

void UiSystem::EnsureInstalled() {
    if (installed) return;
    installed = true;
    Engine::AddSystem(Phase::UiLayout, [](float) { LayoutAll(); });
    Engine::AddSystem(Phase::Input, [](float) {
        // Fields read the keyboard before the press is routed, so a field focused by this press
        // starts taking text on the next frame.
        for (auto* f : LiveOf(inputFields())) f->ProcessInput();
        if (Input::GetMouseButtonDown(0)) {
            Vector2 c = ScreenToCanvas(Input::mousePosition(), Screen::width, Screen::height);
            RoutePointerDown(c);
        }
    });
    static const bool hooked = (Engine::OnReset([] { installed = false; }), true);
    (void)hooked;
}

void UiSystem::LayoutAll() {
    for (auto* g : LiveOf(layoutGroups())) g->Layout();
}

Vector2 UiSystem::ScreenToCanvas(Vector2 px, int w, int h) {
    // The same mapping the renderer draws with: height-matched, fit to width below 16:9.
    Vector2 c = render::CanvasMapping::ForWindow(w, h).ToCanvas(px);
    // Moves the origin from the corner to the centre, to match CanvasRect.
    return {c.x - kReferenceWidth * 0.5f, c.y - kReferenceHeight * 0.5f};
}

// Lists parents before their children, and canvases by sortingOrder, with ties left in the order
// found. A nested canvas is skipped in its parent's walk and walked as an entry of its own, so its
// sortingOrder decides its place.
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
    // What is drawn last lies on top, so the order is searched backwards.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Object* o = *it;
        auto* g = o->GetComponent<Graphic>();
        auto* rt = o->GetComponent<RectTransform>();
        if (!g || !rt || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
        GroupState gs = EffectiveGroup(o);
        // A group that does not block raycasts lets the press through to what lies beneath.
        if (!gs.blocksRaycasts) continue;
        if (!rt->rect().Contains(p)) continue;
        // A group that is not interactable still takes the hit, and the flag tells the caller to
        // swallow the press.
        if (blocked) *blocked = !gs.interactable;
        return g;
    }
    return nullptr;
}

// Returns whether the UI took the press, which includes presses that trigger nothing.
bool UiSystem::RoutePointerDown(Vector2 p) {
    bool blocked = false;
    Component* hit = TopTarget(p, &blocked);
    if (!hit) return false;
    if (blocked) return true;
    // The press goes to the first handler on the element or its parents.
    for (Object* o = hit->gameObject(); o; o = o->parent()) {
        // On one object a pointer-down handler comes before a button, and a button before an input
        // field.
        if (auto* h = o->GetComponent<PointerDownHandler>(); h && h->isActiveAndEnabled()) {
            h->onPointerDown.Invoke();
            return true;
        }
        if (auto* b = o->GetComponent<Button>(); b && b->isActiveAndEnabled()) {
            // Click may refuse when the button is not interactable, but the search still ends here
            // and does not reach a parent.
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

// Uses the same hit test as a press, so elements in groups that are not interactable count too.
bool UiSystem::IsPointerOverUi(Vector2 px) {
    return TopTarget(ScreenToCanvas(px, Screen::width, Screen::height), nullptr) != nullptr;
}

}  // namespace engine::ui
