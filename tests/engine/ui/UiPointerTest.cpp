#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/render/FrameDesc.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasMapping.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDownHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

using namespace engine;
using namespace engine::ui;

namespace {
class UiPointerTest : public UiTestBase {
protected:
    static Object* MakeCanvas(int order = 0) {
        Object* c = Engine::CreateObject("canvas");
        c->AddComponent<Canvas>()->sortingOrder = order;
        return c;
    }
    static Object* MakeElement(Object* parent, Vector2 anchor, Vector2 pivot, Vector2 pos, Vector2 size,
                               bool button, const char* name = "element") {
        Object* o = Engine::CreateObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->pivot = pivot;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        o->AddComponent<Image>();
        if (button) o->AddComponent<Button>();
        return o;
    }
    static Object* Stretched(Object* parent, const char* name) {
        Object* o = MakeElement(parent, {0, 0}, {0.5f, 0.5f}, {}, {0, 0}, false, name);
        o->GetComponent<RectTransform>()->anchorMax = {1, 1};
        return o;
    }
    static void CountClicks(Object* b, std::vector<std::string>& log) {
        b->GetComponent<Button>()->AddListener([&log, b] { log.push_back(b->name); });
    }
    static void Tap(Object* o) { Input::QueueTap(UiSystem::ScreenRectOf(o).center()); }
};
}  // namespace

// Elements anchored to the canvas's sides sit at the window's sides at every size and aspect, and the
// pointer finds them where they are drawn.
TEST_F(UiPointerTest, CanvasFollowsTheWindowAndThePointerMapsExactly) {
    struct Case { int w, h; float canvasW, canvasH; };
    const Case cases[] = {{1280, 720, 1920, 1080}, {1920, 1080, 1920, 1080}, {800, 1000, 1920, 2400}, {2560, 1080, 2560, 1080}};
    for (const Case& c : cases) {
        Engine::Reset();
        Screen::width = c.w;
        Screen::height = c.h;
        const std::string at = std::to_string(c.w) + "x" + std::to_string(c.h);
        EXPECT_NEAR(UiSystem::CanvasSize().x, c.canvasW, 0.01f) << at;
        EXPECT_NEAR(UiSystem::CanvasSize().y, c.canvasH, 0.01f) << at;
        Object* canvas = MakeCanvas();
        Object* whole = Stretched(canvas, "whole");
        whole->GetComponent<Image>()->raycastTarget = false;
        Object* topLeft = MakeElement(canvas, {0, 1}, {0, 1}, {0, 0}, {120, 90}, true, "topLeft");
        Object* bottomRight = MakeElement(canvas, {1, 0}, {1, 0}, {0, 0}, {120, 90}, true, "bottomRight");
        Object* middle = MakeElement(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, -200}, {120, 90}, true, "middle");
        std::vector<std::string> clicks;
        for (Object* b : {topLeft, bottomRight, middle}) CountClicks(b, clicks);
        const float s = std::min(c.w / 1920.0f, c.h / 1080.0f);

        Rect all = UiSystem::ScreenRectOf(whole);
        EXPECT_NEAR(all.x, 0, 0.01f) << at;
        EXPECT_NEAR(all.y, 0, 0.01f) << at;
        EXPECT_NEAR(all.width, c.w, 0.01f) << at;
        EXPECT_NEAR(all.height, c.h, 0.01f) << at;
        Rect tl = UiSystem::ScreenRectOf(topLeft);
        EXPECT_NEAR(tl.x, 0, 0.01f) << at;
        EXPECT_NEAR(tl.y + tl.height, c.h, 0.01f) << at;
        EXPECT_NEAR(tl.width, 120 * s, 0.01f) << at;
        Rect br = UiSystem::ScreenRectOf(bottomRight);
        EXPECT_NEAR(br.x + br.width, c.w, 0.01f) << at;
        EXPECT_NEAR(br.y, 0, 0.01f) << at;
        Rect mid = UiSystem::ScreenRectOf(middle);
        EXPECT_NEAR(mid.center().x, c.w * 0.5f + 300 * s, 0.01f) << at;
        EXPECT_NEAR(mid.center().y, c.h * 0.5f - 200 * s, 0.01f) << at;

        // Pixels and canvas units map back and forth; the edges of a button are where the pointer says.
        Vector2 back = UiSystem::ScreenToCanvas(UiSystem::CanvasToScreen({300, -200}, c.w, c.h), c.w, c.h);
        EXPECT_NEAR(back.x, 300, 0.01f) << at;
        EXPECT_NEAR(back.y, -200, 0.01f) << at;
        EXPECT_TRUE(UiSystem::IsPointerOverUi({mid.x + 1, mid.y + 1})) << at;
        EXPECT_FALSE(UiSystem::IsPointerOverUi({mid.x - 1, mid.y + 1})) << at;
        EXPECT_FALSE(UiSystem::IsPointerOverUi({mid.x + 1, mid.y + mid.height + 1})) << at;

        for (Object* b : {topLeft, bottomRight, middle}) {
            Tap(b);
            Frame(2);
        }
        EXPECT_EQ(clicks, (std::vector<std::string>{"topLeft", "bottomRight", "middle"})) << at;
    }
}

// The renderer draws from the same rects and mapping: a wide window's right-anchored image is drawn
// at the window's right edge with no change on its side.
TEST_F(UiPointerTest, TheDrawnFrameLandsWhereThePointerFindsIt) {
    Screen::width = 2560;
    Screen::height = 1080;
    Object* canvas = MakeCanvas();
    Object* corner = MakeElement(canvas, {1, 1}, {1, 1}, {-10, -10}, {200, 100}, false);
    corner->GetComponent<Image>()->type = Image::Type::Filled;
    corner->GetComponent<Image>()->SetFillAmount(0.25f);
    render::FrameDesc frame;
    SceneRenderer::Build(frame);
    ASSERT_EQ(frame.ui.size(), 1u);
    const render::UiImageDesc& d = frame.ui[0].image;
    auto map = render::CanvasMapping::ForWindow(2560, 1080);
    Vector2 px = map.ToPixels({d.rect.x + d.rect.w, d.rect.y + d.rect.h});
    EXPECT_NEAR(px.x, 2550, 0.01f);
    EXPECT_NEAR(px.y, 1070, 0.01f);
    EXPECT_FLOAT_EQ(d.fillAmount, 0.25f);
    Rect r = UiSystem::ScreenRectOf(corner);
    EXPECT_NEAR(r.x + r.width, px.x, 0.01f);
}

// What lies on top takes the press: draw order within a canvas, canvases by sorting order, canvas
// groups that let rays through or switch buttons off, and a full-screen cover above everything.
TEST_F(UiPointerTest, PressesGoToTheTopMostTargetThatGroupsLetThrough) {
    Object* menu = MakeCanvas(0);
    Object* hud = MakeCanvas(10);
    Object* under = MakeElement(menu, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 300}, true, "under");
    Object* over = MakeElement(menu, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 200}, true, "over");
    Object* hudArt = MakeElement(hud, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {1000, 1000}, false, "hudArt");
    hudArt->GetComponent<Image>()->raycastTarget = false;  // the race HUD never takes the pointer
    std::vector<std::string> clicks;
    CountClicks(under, clicks);
    CountClicks(over, clicks);

    EXPECT_EQ(UiSystem::RaycastTarget({0, 0}), over);
    EXPECT_EQ(UiSystem::RaycastTarget({120, 0}), under);
    EXPECT_EQ(UiSystem::RaycastTarget({400, 0}), nullptr);  // only the HUD's art is there
    EXPECT_FALSE(UiSystem::IsPointerOverUi(UiSystem::CanvasToScreen({400, 0}, Screen::width, Screen::height)));
    Tap(over);
    Frame(2);

    // A group that lets rays through: the press reaches the button below.
    auto* overGroup = over->AddComponent<CanvasGroup>();
    overGroup->blocksRaycasts = false;
    EXPECT_EQ(UiSystem::RaycastTarget({0, 0}), under);
    Tap(over);
    Frame(2);

    // A group that blocks but switches the button off: the press is taken and nothing clicks.
    overGroup->blocksRaycasts = true;
    overGroup->interactable = false;
    EXPECT_TRUE(UiSystem::IsPointerOverUi(UiSystem::ScreenRectOf(over).center()));
    Tap(over);
    Frame(2);
    EXPECT_EQ(clicks, (std::vector<std::string>{"over", "under"}));

    // The loading screen: a full-screen raycast target on a higher canvas blocks everything.
    Object* loading = MakeCanvas(100);
    Object* cover = Stretched(loading, "cover");
    overGroup->interactable = true;
    EXPECT_EQ(UiSystem::RaycastTarget({0, 0}), cover);
    EXPECT_TRUE(UiSystem::IsPointerOverUi({5, 5}));
    Tap(over);
    Frame(2);
    EXPECT_EQ(clicks.size(), 2u);
    loading->SetActive(false);
    Tap(over);
    Frame(2);
    EXPECT_EQ(clicks.size(), 3u);
}

// A click is a press and a release over the same button, in one frame (a tap) or across frames;
// pointer-down handlers hear the press itself.
TEST_F(UiPointerTest, ButtonsClickOnReleaseOverTheButtonTheyWerePressedOn) {
    Object* canvas = MakeCanvas();
    Object* a = MakeElement(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {-300, 0}, {200, 100}, true, "a");
    Object* b = MakeElement(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 0}, {200, 100}, true, "b");
    Object* pad = MakeElement(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 300}, {200, 100}, false, "pad");
    std::vector<std::string> log;
    CountClicks(a, log);
    CountClicks(b, log);
    pad->AddComponent<PointerDownHandler>()->onPointerDown.Subscribe([&] { log.push_back("pad down"); });
    const Vector2 pa = UiSystem::ScreenRectOf(a).center(), pb = UiSystem::ScreenRectOf(b).center();

    Input::QueuePointerDown(pa);
    Frame();
    EXPECT_TRUE(log.empty());  // nothing on the press
    Input::QueuePointerUp(pa);
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));

    Input::QueuePointerDown(pa);  // dragged off: no click for either
    Frame();
    Input::QueuePointerUp(pb);
    Frame();
    Input::QueuePointerDown(pb);  // pressed and released in one frame
    Input::QueuePointerUp(pb);
    Frame();
    Input::QueueTap(pa);
    Frame(2);
    Input::QueuePointerDown(UiSystem::ScreenRectOf(pad).center());
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a", "pad down"}));
    Input::QueuePointerUp(UiSystem::ScreenRectOf(pad).center());
    Frame();

    // A button destroyed between press and release does nothing.
    Input::QueuePointerDown(pb);
    Frame();
    Engine::Destroy(b);
    Frame();
    Input::QueuePointerUp(pb);
    Frame();
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(UiPointerTest, AButtonThatCannotActShowsTheDisabledTint) {
    Object* canvas = MakeCanvas();
    Object* b = MakeElement(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 100}, true);
    auto* img = b->GetComponent<Image>();
    auto* button = b->GetComponent<Button>();
    img->color = {1, 0.5f, 0, 0.8f};
    Frame();
    EXPECT_EQ(img->color.r, 1.0f);
    button->interactable = false;
    Frame();
    EXPECT_NEAR(img->color.r, 0.6f, 1e-5f);
    EXPECT_NEAR(img->color.g, 0.3f, 1e-5f);
    EXPECT_NEAR(img->color.a, 0.8f, 1e-5f);  // alpha is left to fades
    Frame(3);
    EXPECT_NEAR(img->color.r, 0.6f, 1e-5f);  // tinted once, not again every frame
    img->color.a = 0.4f;                      // a fade while disabled
    Frame();
    EXPECT_NEAR(img->color.r, 0.6f, 1e-5f);
    button->interactable = true;
    Frame();
    EXPECT_NEAR(img->color.r, 1.0f, 1e-5f);
    EXPECT_NEAR(img->color.a, 0.4f, 1e-5f);
    // A group above that switches it off tints it too; a colour set meanwhile is the new base.
    canvas->AddComponent<CanvasGroup>()->interactable = false;
    Frame();
    EXPECT_NEAR(img->color.r, 0.6f, 1e-5f);
    img->color = {0, 0, 1, 1};
    Frame();
    EXPECT_NEAR(img->color.b, 0.6f, 1e-5f);
    canvas->GetComponent<CanvasGroup>()->interactable = true;
    Frame();
    EXPECT_NEAR(img->color.b, 1.0f, 1e-5f);
}
