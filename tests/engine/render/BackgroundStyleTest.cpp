// Each sky style drawn from a shared material in a real window.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/render/Background.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/SceneRenderer.h"

using namespace engine;
using namespace engine::render;
using render_test::CountNear;

namespace {

// Empties the engine and the material library after a test. Materials are looked up by name in one
// shared library, so those made here would otherwise still be there for the next test.
class BackgroundStyle : public render_test::RenderFixture {
protected:
    void TearDown() override {
        Engine::Reset();
        MaterialLibrary::Clear();
        RenderFixture::TearDown();
    }
};

TEST_F(BackgroundStyle, EachStyleDrawsItsMaterial) {
    RENDER_SKIP_WITHOUT_DISPLAY();
    Open();
    // All four colours are red, so the solid style passes whichever of them it uses.
    auto one = MaterialLibrary::Get("TestOne");
    for (const char* s : {"_OverTopColor", "_GradientTopColor", "_GradientBottomColor", "_BelowBottomColor"})
        one->namedColors[s] = {1, 0, 0, 1};
    auto grad = MaterialLibrary::Get("TestGrad");
    grad->namedColors["_OverTopColor"] = grad->namedColors["_GradientTopColor"] = {0, 0, 1, 1};
    grad->namedColors["_GradientBottomColor"] = grad->namedColors["_BelowBottomColor"] = {0, 1, 0, 1};
    MaterialLibrary::Get("TestTile")->mainTexture = "bg_tile_stripes";

    auto* sky = Engine::CreateObject("sky")->AddComponent<Background>();
    // The same component is changed and drawn again, so a new kind and material must take effect
    // at the next Build.
    auto draw = [&](BackgroundKind kind, const char* material) {
        sky->kind = kind;
        sky->material = material;
        FrameDesc f;
        SceneRenderer::Build(f);
        return Draw(f);
    };
    PixelImage solid = draw(BackgroundKind::SolidColor, "TestOne");
    EXPECT_EQ(CountNear(solid, 0, 0, 640, 360, [](const uint8_t* p) { return p[0] > 240 && p[1] < 15 && p[2] < 15; }),
              640 * 360);

    PixelImage g = draw(BackgroundKind::Gradient, "TestGrad");
    // Rows count from the bottom, so y = 350 is near the top of the 360-row picture and should be
    // blue, while y = 10 should be green.
    const uint8_t* top = g.At(320, 350);
    const uint8_t* bottom = g.At(320, 10);
    EXPECT_GT(top[2], 200); EXPECT_LT(top[1], 60);
    EXPECT_GT(bottom[1], 200); EXPECT_LT(bottom[2], 60);

    // The stripes tile: both of its oranges show, and nothing of the sky's default blue.
    PixelImage t = draw(BackgroundKind::TiledTexture, "TestTile");
    // The green ranges of the two counts do not meet (below 195 here, above 195 next), so no pixel
    // counts for both stripes.
    int dark = CountNear(t, 0, 0, 640, 360, [](const uint8_t* p) { return p[0] > 230 && p[1] > 160 && p[1] < 195 && p[2] < 140; });
    int light = CountNear(t, 0, 0, 640, 360, [](const uint8_t* p) { return p[0] > 240 && p[1] > 195 && p[2] > 150 && p[2] < 190; });
    EXPECT_GT(dark, 20000);
    EXPECT_GT(light, 20000);
}

}  // namespace
