#pragma once
// The data side of the screen UI: a retained tree of rectangles under a 1920x1080 reference canvas.
// It runs the same headless and windowed; the renderer only reads it.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine::ui {

inline constexpr float kReferenceWidth = 1920.0f;
inline constexpr float kReferenceHeight = 1080.0f;
inline constexpr float kCanvasUnitsPerWorldUnit = 100.0f;

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // origin bottom-left, canvas units
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

// Marks the root of a screen UI tree; its rect is the reference canvas, centred on (0, 0).
class Canvas : public Component {
public:
    int sortingOrder = 0;
    void Awake() override;
    template <class V>
    void Fields(V& v) { v("sortingOrder", sortingOrder); }
};

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{}, sizeDelta{100, 100};
    template <class V>
    void Fields(V& v) {
        v("anchorMin", anchorMin); v("anchorMax", anchorMax); v("pivot", pivot);
        v("anchoredPosition", anchoredPosition); v("sizeDelta", sizeDelta);
    }
    // The rect in canvas units (canvas centred at 0,0), computed from the parents' rects.
    Rect rect() const;
    float width() const { return rect().width; }
    float height() const { return rect().height; }
    void SetSize(float w, float h) { sizeDelta = {w, h}; }
    // Corner offsets from the anchors (offsetMin = bottom-left, offsetMax = top-right).
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsets(Vector2 min, Vector2 max);
};

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    template <class V>
    void Fields(V& v) { v("alpha", alpha); v("interactable", interactable); v("blocksRaycasts", blocksRaycasts); }
};

// The combined canvas-group state of an element: alpha multiplied, switches AND-ed, up the tree.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState EffectiveGroup(const Object* o);

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;
};

class Image : public Graphic {
public:
    enum class Type { Simple = 0, Filled = 1 };
    std::string sprite;  // name of an SVG under assets/sprites/, or empty for a plain rect
    Type type = Type::Simple;
    float fillAmount = 1;  // horizontal, from the left
    bool preserveAspect = false;
    template <class V>
    void Fields(V& v) {
        v("sprite", sprite); v("color", color); v("imageType", type); v("fillAmount", fillAmount);
        v("raycastTarget", raycastTarget); v("preserveAspect", preserveAspect);
    }
    void SetFillAmount(float f) { fillAmount = Mathf::Clamp01(f); }
};

enum class TextAlign { TopLeft = 0, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// Text shared by screen and world labels: a font asset and materials that localisation swaps.
class TextBase : public Graphic {
public:
    std::string text;
    std::string font = "DejaVuSans";
    std::string material = "default";        // the material in use (per text)
    std::string sharedMaterial = "default";  // the asset material it was authored with
    float fontSize = 36;
    TextAlign alignment = TextAlign::Center;
    bool richText = false;
    bool bold = false;
    template <class V>
    void TextFields(V& v) {
        v("text", text); v("font", font); v("material", material); v("sharedMaterial", sharedMaterial);
        v("fontSize", fontSize); v("color", color); v("alignment", alignment); v("richText", richText);
        v("bold", bold); v("raycastTarget", raycastTarget);
    }
    void SetText(const std::string& t) { text = t; }
};

class Text : public TextBase {
public:
    Text() { raycastTarget = false; }
    template <class V>
    void Fields(V& v) { TextFields(v); }
};

// A label in the world (racer names, rank text), drawn facing the camera.
class WorldText : public TextBase {
public:
    WorldText() { raycastTarget = false; fontSize = 0.6f; }
    template <class V>
    void Fields(V& v) { TextFields(v); }
};

class Button : public Component {
public:
    bool interactable = true;
    Event<> onClick;
    template <class V>
    void Fields(V& v) { v("interactable", interactable); }
    void AddListener(std::function<void()> fn) { onClick.Subscribe(std::move(fn)); }
    void RemoveAllListeners() { onClick.Clear(); }
    // A click routed by the pointer (or pressed by the harness through the same route).
    void Click();
};

// Pointer-down handlers added at run time (event triggers).
class PointerDownHandler : public Component {
public:
    Event<> onPointerDown;
};

class InputField : public Component {
public:
    std::string text;
    int characterLimit = 20;
    bool focused = false;
    Event<const std::string&> onEndEdit;
    Event<const std::string&> onValueChanged;
    template <class V>
    void Fields(V& v) { v("text", text); v("characterLimit", characterLimit); }
    void Awake() override;
    void SetTextWithoutNotify(const std::string& t) { text = t; }
    void Focus();
    void EndEdit();
    // Applies a frame's typed text and keys while focused.
    void ProcessInput();
};

enum class LayoutKind { Horizontal = 0, Vertical = 1, Grid = 2 };

class LayoutGroup : public Component {
public:
    LayoutKind kind = LayoutKind::Vertical;
    float spacing = 0;
    int paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    Vector2 cellSize{100, 100};
    int constraintCount = 0;  // grid: fixed column count (0 = as many as fit)
    bool childControlSize = false;
    template <class V>
    void Fields(V& v) {
        v("kind", kind); v("spacing", spacing); v("paddingLeft", paddingLeft); v("paddingRight", paddingRight);
        v("paddingTop", paddingTop); v("paddingBottom", paddingBottom); v("cellSize", cellSize);
        v("constraintCount", constraintCount); v("childControlSize", childControlSize);
    }
    void Awake() override;
    void Layout();
};

// The UI systems: layout before render, pointer routing to the top-most raycast target.
class UiSystem {
public:
    static void EnsureInstalled();
    static void LayoutAll();
    // Routes a pointer press in canvas units; returns true when an element took it.
    static bool RoutePointerDown(Vector2 canvasPos);
    // Screen pixels (origin bottom-left) to canvas units, height-matched and centred.
    static Vector2 ScreenToCanvas(Vector2 pixels, int screenW, int screenH);
    // The elements in draw order (parents before children, canvases by sorting order).
    static std::vector<Object*> DrawOrder();
    // Whether a press at these pixels would land on a UI element that takes pointer input.
    static bool IsPointerOverUi(Vector2 pixels);
};

}  // namespace engine::ui
