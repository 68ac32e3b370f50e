#include <gtest/gtest.h>

#include "engine/ui/UiTestBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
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
    static Object* MakeElement(Object* parent, Vector2 anchor, Vector2 pos, Vector2 size, bool button) {
        Object* o = Engine::CreateObject("element", parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        o->AddComponent<Image>();
        if (button) o->AddComponent<Button>();
        return o;
    }
};
}  // namespace

// The autoplay harness taps buttons at the centres of their window rectangles.
TEST_F(UiPointerTest, ATapAtAButtonsScreenRectCentreClicksIt) {
    Object* canvas = MakeCanvas();
    Object* b = MakeElement(canvas, {1, 0}, {-150, 100}, {200, 80}, true);
    int clicks = 0;
    b->GetComponent<Button>()->AddListener([&] { ++clicks; });
    Frame();
    Rect px = UiSystem::ScreenRectOf(b);
    // 1280x720 is 2/3 of the reference: the button's right edge is 50 canvas units from the window's.
    EXPECT_NEAR(px.x + px.width, 1280 - 50 * 2.0f / 3, 1e-3f);
    EXPECT_NEAR(px.y, (100 - 40) * 2.0f / 3, 1e-3f);
    EXPECT_NEAR(px.width, 200 * 2.0f / 3, 1e-3f);
    Input::QueueTap(px.center());
    Frame(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(UiSystem::ScreenRectOf(canvas).width, 0.0f);
    EXPECT_EQ(UiSystem::ScreenRectOf(nullptr).width, 0.0f);
}
