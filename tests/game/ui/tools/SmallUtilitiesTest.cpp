/*
 * Checks two sets of static helpers: one decides whether a second display is in use, the other
 * measures and resizes sprites. Sprite sizes come from the pixel size, the pixels per unit and the
 * world scale, so the parent's scale counts too. Setting a size changes only the object's local
 * scale, which the next measurement then reflects.
 */
#include "game/ui/tools/SmallUtilities.h"

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/UiTestBase.h"

using namespace engine;
using GameUI::Tools::MultiDisplayUtils;
using GameUI::Tools::SpriteSizeUtility;

// The first display never counts by itself, and a gap does not matter: {true, false, true} is
// multi although the second entry is off.
TEST(MultiDisplayUtilsTest, OnlyAnActiveSecondDisplayCounts) {
    struct Case { const char* what; std::vector<bool> displays; bool multi; };
    const Case cases[] = {
        {"one display", {true}, false},
        {"two, only the first active", {true, false}, false},
        {"two, both active", {true, true}, true},
        {"three, the last active", {true, false, true}, true},
        {"none reported", {}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(MultiDisplayUtils::IsMultiDisplay(c.displays), c.multi) << c.what;
    EXPECT_FALSE(MultiDisplayUtils::IsMultiDisplay());  // the desktop game's one window
}

namespace {
class SpriteSizeUtilityTest : public UiTestBase {
protected:
    // A 200x100 pixel sprite at 100 pixels per unit, pivot at its bottom-left quarter point.
    static Object* MakeSprite(Vector3 scale) {
        Object* parent = Engine::CreateObject("parent");
        // The parent is scaled before the child gets its world position; scaling it afterwards
        // would move the child away from (10, 5).
        parent->transform().SetLocalScale({2, 2, 2});
        Object* o = Engine::CreateObject("sprite", parent);
        o->transform().SetLocalScale(scale);
        o->transform().SetPosition({10, 5, 0});
        auto* r = o->AddComponent<ui::SpriteRenderer>();
        r->pixelSize = {200, 100};
        r->pixelsPerUnit = 100;
        // The pivot is in pixels: 50 / 200 and 25 / 100 are both 0.25.
        r->pivot = {50, 25};
        return o;
    }
};
}  // namespace

TEST_F(SpriteSizeUtilityTest, MeasuresSetsAndPlacesTheSprite) {
    Object* o = MakeSprite({1, 1, 1});  // world scale 2
    EXPECT_FLOAT_EQ(SpriteSizeUtility::GetWidthInPixels(o), 400);
    EXPECT_FLOAT_EQ(SpriteSizeUtility::GetHeightInPixels(o), 200);
    EXPECT_FLOAT_EQ(SpriteSizeUtility::GetWidthInWorld(o), 4);
    ui::Rect r = SpriteSizeUtility::GetWorldRect(o);
    // The rectangle starts at its lower left corner, a quarter of the size before the pivot: x is
    // 10 - 1 = 9, y is 5 - 0.5 = 4.5.
    EXPECT_FLOAT_EQ(r.x, 10 - 4 * 0.25f);
    EXPECT_FLOAT_EQ(r.y, 5 - 2 * 0.25f);
    EXPECT_FLOAT_EQ(r.width, 4);
    EXPECT_FLOAT_EQ(r.height, 2);

    // From 400 to 100 is a factor of 0.25, which also takes the height from 200 to 50 but leaves z
    // alone.
    SpriteSizeUtility::SetWidthInPixels(o, 100);  // the aspect stays
    EXPECT_FLOAT_EQ(SpriteSizeUtility::GetWidthInPixels(o), 100);
    EXPECT_FLOAT_EQ(SpriteSizeUtility::GetHeightInPixels(o), 50);
    EXPECT_FLOAT_EQ(o->transform().localScale().z, 1);
    // Width 300 first gives height 150; correcting that to 120 scales by 0.8, so the width ends at
    // 240, not 300.
    SpriteSizeUtility::SetSizeInPixels(o, 300, 120);  // width first, then an exact height
    EXPECT_FLOAT_EQ(SpriteSizeUtility::GetHeightInPixels(o), 120);
    EXPECT_FLOAT_EQ(SpriteSizeUtility::GetWidthInPixels(o), 240);
}

TEST_F(SpriteSizeUtilityTest, NoRendererOrAZeroSizeLeavesThingsAlone) {
    Object* plain = Engine::CreateObject("plain");
    EXPECT_EQ(SpriteSizeUtility::GetWidthInPixels(plain), 0);
    EXPECT_EQ(SpriteSizeUtility::GetHeightInWorld(plain), 0);
    SpriteSizeUtility::SetSizeInPixels(plain, 10, 10);
    EXPECT_EQ(plain->transform().localScale(), Vector3::one());
    ui::Rect r = SpriteSizeUtility::GetWorldRect(plain);
    EXPECT_EQ(r.width, 0);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(SpriteSizeUtility::GetWidthInPixels(nullptr), 0);

    // The measured width is 0, so no ratio to the wanted 100 exists. The scale has to stay as it
    // was instead of becoming infinite or NaN.
    Object* flat = MakeSprite({0, 0, 1});  // nothing to scale from
    SpriteSizeUtility::SetWidthInPixels(flat, 100);
    EXPECT_EQ(flat->transform().localScale(), Vector3(0, 0, 1));
}
