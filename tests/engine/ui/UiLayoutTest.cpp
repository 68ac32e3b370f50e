/*
 * Checks where layout groups put their children, how images fit and fill their box, and that rects
 * stay current when the hierarchy changes. The group tests build a canvas, a group and its
 * children, run a frame so the layout pass happens, then compare boxes measured from the group's
 * top-left corner. One test takes its objects from a scene file instead, and the image test needs
 * no scene at all. Expected positions are worked out by hand from padding, spacing and sizes, so
 * changing a group's setup means working out its table again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestBase.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

using namespace engine;
using namespace engine::ui;

namespace {
class UiLayoutTest : public UiTestBase {
protected:
    static RectTransform* Rt(Object* o) { return o->GetComponent<RectTransform>(); }
    static RectTransform* Rt(const char* name) { return Rt(Engine::Find(name)); }
    // A group of the given size at the canvas centre, so its top-left corner is (-w/2, h/2).
    static LayoutGroup* MakeGroup(LayoutKind kind, Vector2 size) {
        Object* canvas = Engine::CreateObject("canvas");
        canvas->AddComponent<Canvas>();
        Object* g = Engine::CreateObject("group", canvas);
        g->AddComponent<RectTransform>()->sizeDelta = size;
        auto* lg = g->AddComponent<LayoutGroup>();
        lg->kind = kind;
        return lg;
    }
    // Children become siblings in the order of these calls, and that is the order the groups place
    // them in. The size given here is only a starting value, since a group may replace it.
    static RectTransform* Child(LayoutGroup* g, Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
        Object* o = Engine::CreateObject("child", g->gameObject());
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = size;
        rt->pivot = pivot;
        return rt;
    }
    // Top-left corner relative to the group's top-left, y downwards, and size: easy to read in a table.
    struct Box { float x, y, w, h; };
    // Rects have y upwards, so a top edge is y + height and the difference is taken from the
    // group's top. In a group 300 high centred on 0 the top is 150; a child 50 high at y 90 has
    // its top at 140, which gives 10.
    static Box BoxOf(const LayoutGroup* g, const RectTransform* k) {
        Rect gr = g->GetComponent<RectTransform>()->rect(), r = k->rect();
        return {r.x - gr.x, (gr.y + gr.height) - (r.y + r.height), r.width, r.height};
    }
    static void ExpectBoxes(const LayoutGroup* g, const std::vector<RectTransform*>& kids, const std::vector<Box>& want,
                            const std::string& what) {
        // Stops before want is indexed past its end. A failed ASSERT leaves only this helper, not
        // the test that called it.
        ASSERT_EQ(kids.size(), want.size()) << what;
        for (size_t i = 0; i < kids.size(); ++i) {
            Box b = BoxOf(g, kids[i]);
            EXPECT_NEAR(b.x, want[i].x, 1e-3f) << what << " child " << i << " x";
            EXPECT_NEAR(b.y, want[i].y, 1e-3f) << what << " child " << i << " y";
            EXPECT_NEAR(b.w, want[i].w, 1e-3f) << what << " child " << i << " w";
            EXPECT_NEAR(b.h, want[i].h, 1e-3f) << what << " child " << i << " h";
        }
    }
};
}  // namespace

// The screens' own column and bar, from a scene file: inactive rows skipped, stretched rows keep the
// width they had, pivots stay where the bar's marker reads them, a negative int inset overflows left.
TEST_F(UiLayoutTest, LeaderboardColumnAndSeasonBarFromASceneFile) {
    LoadFixture("ui/layout.json");
    Frame();
    const Rect board = Rt("Board")->rect();
    // With y upwards the column is measured down from this top edge.
    const float top = board.y + board.height, left = board.x;
    Rect r0 = Rt("Row0")->rect(), r2 = Rt("Row2")->rect();
    EXPECT_NEAR(r0.x - left, 30, 1e-3f);
    EXPECT_NEAR(top - (r0.y + r0.height), 22, 1e-3f);
    // The 22 is the top inset, 80 the height of Row0 and 10 the spacing, 112 in all.
    EXPECT_NEAR(top - (r2.y + r2.height), 22 + 80 + 10, 1e-3f);  // the inactive row takes no room
    EXPECT_NEAR(r2.width, 700, 1e-3f);                            // 760 - 60, as it was stretched
    EXPECT_NEAR(r2.height, 60, 1e-3f);
    // Showing the hidden row moves the next one down on the next pass.
    Engine::Find("Board")->FindChild("Row1")->SetActive(true);  // Find sees active objects only
    Frame();
    // The earlier r2 is a copy from before the second pass, so it has to be read again. Two rows
    // now lie above: 22 + 2 * 90 = 202.
    r2 = Rt("Row2")->rect();
    EXPECT_NEAR(top - (r2.y + r2.height), 22 + 2 * (80 + 10), 1e-3f);

    auto* seg1 = Rt("Seg1");
    EXPECT_EQ(seg1->pivot, Vector2(1, 0.5f));
    Rect s0 = Rt("Seg0")->rect(), s1 = seg1->rect();
    EXPECT_NEAR(s0.x, -300 - 40, 1e-3f);
    // The bar's left edge is at -300 and the inset of -40 starts the segments at -340. Seg1
    // follows one width of 60 and one gap of 9 later, at -271.
    EXPECT_NEAR(s1.x, -300 - 40 + 60 + 9, 1e-3f);
    EXPECT_NEAR(s1.y + s1.height * 0.5f, -300, 1e-3f);
    // A segment made this frame is placed at once when the bar asks the group.
    Object* seg2 = Engine::CreateObject("Seg2", Engine::Find("Segments"));
    auto* rt2 = seg2->AddComponent<RectTransform>();
    rt2->pivot = {1, 0.5f};
    rt2->sizeDelta = {60, 30};
    // No frame runs between creating the segment and reading its rect, so this direct call alone
    // has to place it.
    Engine::Find("Segments")->GetComponent<LayoutGroup>()->Layout();
    EXPECT_NEAR(rt2->rect().x + rt2->rect().width, -300 - 40 + 3 * 60 + 2 * 9, 1e-3f);
}

TEST_F(UiLayoutTest, RowsAndColumnsAlignControlAndExpand) {
    struct Case {
        const char* what;
        LayoutKind kind;
        ChildAlignment align;
        bool controlW, controlH, expandW, expandH;
        // Middle-center column: the block is 50 + 20 + 40 = 110 high, which leaves 170 of 280, so
        // it starts at 10 + 85 = 95. When that spare height is shared, each child gets 85. With
        // height control the sizes become 135 and 125; without it the sizes stay and only the
        // slots grow, so the second child starts at 165 either way.
        std::vector<Box> want;
    };
    // Group 400x300, padding 10 on every side (inner 380x280), spacing 20, children 100x50 and 60x40.
    const Case cases[] = {
        {"column upper-left", LayoutKind::Vertical, ChildAlignment::UpperLeft, false, false, false, false,
         {{10, 10, 100, 50}, {10, 80, 60, 40}}},
        {"column middle-center", LayoutKind::Vertical, ChildAlignment::MiddleCenter, false, false, false, false,
         {{150, 95, 100, 50}, {170, 165, 60, 40}}},
        {"column lower-right", LayoutKind::Vertical, ChildAlignment::LowerRight, false, false, false, false,
         {{290, 180, 100, 50}, {330, 250, 60, 40}}},
        {"column, widths controlled and expanded", LayoutKind::Vertical, ChildAlignment::UpperLeft, true, false, true, false,
         {{10, 10, 380, 50}, {10, 80, 380, 40}}},
        {"column, spare height shared into sizes", LayoutKind::Vertical, ChildAlignment::UpperLeft, false, true, false, true,
         {{10, 10, 100, 135}, {10, 165, 60, 125}}},
        {"column, spare height shared into gaps", LayoutKind::Vertical, ChildAlignment::UpperLeft, false, false, false, true,
         {{10, 10, 100, 50}, {10, 165, 60, 40}}},
        {"row upper-left", LayoutKind::Horizontal, ChildAlignment::UpperLeft, false, false, false, false,
         {{10, 10, 100, 50}, {130, 10, 60, 40}}},
        {"row middle-right", LayoutKind::Horizontal, ChildAlignment::MiddleRight, false, false, false, false,
         {{210, 125, 100, 50}, {330, 130, 60, 40}}},
        {"row, heights controlled and expanded", LayoutKind::Horizontal, ChildAlignment::UpperLeft, false, true, false, true,
         {{10, 10, 100, 280}, {130, 10, 60, 280}}},
        {"row, spare width shared into sizes", LayoutKind::Horizontal, ChildAlignment::UpperLeft, true, false, true, false,
         {{10, 10, 200, 50}, {230, 10, 160, 40}}},
    };
    for (const Case& c : cases) {
        // SetUp runs once per test, not per case, so each case clears the scene itself. Pointers
        // from the previous case must not be used after this.
        Engine::Reset();
        LayoutGroup* g = MakeGroup(c.kind, {400, 300});
        g->paddingLeft = g->paddingRight = g->paddingTop = g->paddingBottom = 10;
        g->spacing = 20;
        g->childAlignment = c.align;
        g->childControlWidth = c.controlW;
        g->childControlHeight = c.controlH;
        g->childForceExpandWidth = c.expandW;
        g->childForceExpandHeight = c.expandH;
        // The second child's pivot is its top-left corner while the first keeps the centre, so a
        // layout that ignored pivots would miss the expected boxes. A braced list is evaluated
        // left to right, which fixes the sibling order.
        std::vector<RectTransform*> kids = {Child(g, {100, 50}), Child(g, {60, 40}, {0, 1})};
        Frame();
        ExpectBoxes(g, kids, c.want, c.what);
    }
}

TEST_F(UiLayoutTest, GridFillsRowsInSiblingOrder) {
    // A column count of 0 means as many as fit: three take 3 * 100 + 2 * 10 = 320 of 400, and a
    // fourth would need 430. Seven children then fill rows of 3, 3 and 1, so the last lies at x 0,
    // y 2 * 90 = 180. Four children in three columns make a block 320x170, centred at x 40, y 65.
    struct Case { const char* what; int columns; ChildAlignment align; int count; std::vector<Box> firstAndLast; };
    // Group 400x300, no padding, cells 100x80, spacing 10: three columns fit the width.
    const Case cases[] = {
        {"as many columns as fit", 0, ChildAlignment::UpperLeft, 7, {{0, 0, 100, 80}, {0, 180, 100, 80}}},
        {"two fixed columns", 2, ChildAlignment::UpperLeft, 5, {{0, 0, 100, 80}, {0, 180, 100, 80}}},
        {"fewer children than columns, centred", 0, ChildAlignment::UpperCenter, 2, {{95, 0, 100, 80}, {205, 0, 100, 80}}},
        {"block centred both ways", 3, ChildAlignment::MiddleCenter, 4, {{40, 65, 100, 80}, {40, 155, 100, 80}}},
    };
    for (const Case& c : cases) {
        Engine::Reset();
        LayoutGroup* g = MakeGroup(LayoutKind::Grid, {400, 300});
        g->cellSize = {100, 80};
        g->spacing = 10;
        g->constraintCount = c.columns;
        g->childAlignment = c.align;
        std::vector<RectTransform*> kids;
        // The children start far smaller than a cell, so the expected 100x80 shows that the grid
        // sets their size.
        for (int i = 0; i < c.count; ++i) kids.push_back(Child(g, {5, 5}));
        Frame();
        ExpectBoxes(g, {kids.front(), kids.back()}, c.firstAndLast, c.what);
    }
}

// Switched off, a group leaves its children alone; nested groups see the size their parent gave them.
TEST_F(UiLayoutTest, DisabledGroupsStayAndNestedGroupsFollowTheirParent) {
    LayoutGroup* outer = MakeGroup(LayoutKind::Vertical, {400, 300});
    outer->childControlWidth = outer->childForceExpandWidth = true;
    RectTransform* inner = Child(outer, {50, 100});
    auto* innerGroup = inner->gameObject()->AddComponent<HorizontalLayoutGroup>();
    innerGroup->childAlignment = ChildAlignment::UpperRight;
    RectTransform* leaf = Child(innerGroup, {40, 40});
    Frame();
    // The outer group widens inner from 50 to 400 and the leaf is aligned right in that width,
    // giving 360. Laid out against the old width it would be at 10, so the parent has to be placed
    // first, within the same frame.
    EXPECT_NEAR(BoxOf(innerGroup, leaf).x, 400 - 40, 1e-3f);

    RectTransform* loose = Child(outer, {10, 10});
    loose->anchoredPosition = {123, 45};
    // Disabled before any frame has run with the new child, so the group has had no chance to move
    // it.
    outer->SetEnabled(false);
    Frame();
    EXPECT_EQ(loose->anchoredPosition, Vector2(123, 45));
}

TEST(UiImageTest, AspectAndFill) {
    Image img;
    const Rect box{0, 0, 400, 100};
    struct Case { const char* what; Image::Type type; bool keep; float aspect; Rect want; };
    // Aspect is width over height. A square sprite in the 400x100 box is limited by the height:
    // 100 wide, with (400 - 100) / 2 = 150 on each side. At aspect 8 the width limits it: 400 / 8
    // = 50 high, with 25 above and below.
    const Case cases[] = {
        {"free", Image::Type::Simple, false, 2, box},
        {"wide box, square sprite", Image::Type::Simple, true, 1, {150, 0, 100, 100}},
        {"wide sprite in wide box", Image::Type::Filled, true, 8, {0, 25, 400, 50}},
        {"sliced ignores aspect", Image::Type::Sliced, true, 1, box},
        {"unknown aspect", Image::Type::Simple, true, 0, box},
    };
    for (const Case& c : cases) {
        img.type = c.type;
        img.preserveAspect = c.keep;
        Rect r = img.AspectRect(box, c.aspect);
        EXPECT_NEAR(r.x, c.want.x, 1e-3f) << c.what;
        EXPECT_NEAR(r.y, c.want.y, 1e-3f) << c.what;
        EXPECT_NEAR(r.width, c.want.width, 1e-3f) << c.what;
        EXPECT_NEAR(r.height, c.want.height, 1e-3f) << c.what;
    }
    img.type = Image::Type::Filled;
    img.SetFillAmount(1.5f);
    EXPECT_EQ(img.DrawnFill(), 1.0f);
    // NaN compares false with every number, so a plain range check can let it through; it has to
    // draw as empty.
    img.SetFillAmount(NAN);
    EXPECT_EQ(img.DrawnFill(), 0.0f);
    // Written to the field directly, without the setter, and still drawn as it is.
    img.fillAmount = 0.3f;
    EXPECT_FLOAT_EQ(img.DrawnFill(), 0.3f);
    img.type = Image::Type::Sliced;
    // The stored 0.3 is still there, but a sliced image draws whole.
    EXPECT_EQ(img.DrawnFill(), 1.0f);
}

// Rects read many times a frame follow a move to another parent, or a parent losing its rect, at once.
TEST_F(UiLayoutTest, RectsFollowTheirParentWithinAFrame) {
    Object* canvas = Engine::CreateObject("canvas");
    canvas->AddComponent<Canvas>();
    Object* left = Engine::CreateObject("left", canvas);
    auto* lrt = left->AddComponent<RectTransform>();
    lrt->anchoredPosition = {-500, 0};
    Object* right = Engine::CreateObject("right", canvas);
    right->AddComponent<RectTransform>()->anchoredPosition = {500, 0};
    Object* item = Engine::CreateObject("item", left);
    auto* rt = item->AddComponent<RectTransform>();
    rt->sizeDelta = {10, 10};
    Frame();
    // This read comes before the moves, so a rect remembered from it would show up as a stale
    // value below.
    EXPECT_NEAR(rt->rect().center().x, -500, 1e-3f);
    // Passing false keeps the local offset instead of the place on screen, so the item jumps to
    // its new parent's centre. No frame runs before the next read.
    item->transform().SetParent(&right->transform(), false);
    EXPECT_NEAR(rt->rect().center().x, 500, 1e-3f);
    item->transform().SetParent(&left->transform(), false);
    EXPECT_NEAR(rt->rect().center().x, -500, 1e-3f);
    // Only the RectTransform goes; the object left stays as the item's parent, now without a rect
    // of its own.
    Engine::Destroy(lrt);
    Frame();
    EXPECT_NEAR(rt->rect().center().x, 0, 1e-3f);  // the canvas is the rect above now
}
