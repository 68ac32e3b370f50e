/*
 * Draws hand-made frame descriptions in a real window and judges the pixels that come back. The
 * scene is plain data: a test fills a FrameDesc, Draw renders it and returns the picture, and the
 * test counts pixels of a colour in a region or projects a world point to the pixel where it
 * should appear. Picture rows run from the bottom up, as in OpenGL, so projected points need no
 * vertical flip. The fixture opens the window at 640 by 360, and several tests have those numbers
 * written into their arithmetic.
 */
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/RenderTestScene.h"

using namespace engine;
using namespace engine::render;
using render_test::CountNear;

namespace {

MaterialRef Flat(Color c) {
    auto m = std::make_shared<Material>();
    m->color = c;
    return m;
}

// Side-on view of a green ground with one figure in a red shirt standing at the origin.
FrameDesc GroundAndFigure() {
    FrameDesc f;
    f.camera.position = {0, 1.0f, -6.0f};
    f.camera.fieldOfView = 50;
    f.background.kind = BackgroundKind::SolidColor;
    f.background.color = {0.2f, 0.3f, 0.9f, 1};
    f.light.ambient = {0.6f, 0.6f, 0.6f, 1};
    // The box is 1 high and centred at -0.5, which puts its top at y = 0, where the figure's feet
    // are.
    f.meshes.push_back({MeshKind::Box, Matrix4::TRS({0, -0.5f, 0}, {}, {30, 1, 4}),
                        Flat({0.1f, 0.8f, 0.1f, 1}), true, Color::white()});
    FigureDesc fig;
    fig.style.shirtColor = {0.95f, 0.05f, 0.05f, 1};
    fig.pose.kind = PoseKind::Idle;
    f.figures.push_back(fig);
    return f;
}

// These tests read a pixel's red, green and blue bytes and leave wide margins for light and shade:
// the ground's green is 204 at full light and still counts at 111.
bool Green(const uint8_t* p) { return p[1] > 110 && p[0] < 90 && p[2] < 90; }
bool Red(const uint8_t* p) { return p[0] > 130 && p[1] < 70 && p[2] < 70; }
bool Yellow(const uint8_t* p) { return p[0] > 150 && p[1] > 150 && p[2] < 80; }
bool Blue(const uint8_t* p) { return p[2] > 180 && p[0] < 80; }
bool Magenta(const uint8_t* p) { return p[0] > 200 && p[2] > 200 && p[1] < 60; }
bool White(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }

class RenderGl : public render_test::RenderFixture {
protected:
    void SetUp() override {
        // Has to come before Open, which needs a display to make its window.
        RENDER_SKIP_WITHOUT_DISPLAY();
        Open(640, 360);
    }
};

}  // namespace

TEST_F(RenderGl, GroundAndShirtShowWhereTheSceneHasThem) {
    FrameDesc f = GroundAndFigure();
    // A yellow marker on the world's +x side must land on the right of the screen.
    f.meshes.push_back({MeshKind::Box, Matrix4::TRS({3, 0.5f, 0}, {}, {0.8f, 0.8f, 0.8f}),
                        Flat({1, 0.9f, 0, 1}), true, Color::white()});
    PixelImage img = Draw(f);
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 360);
    // OpenGL keeps an error flag set until it is read, so one check here covers the whole frame.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const int w = img.width, h = img.height;
    // Ground fills the lower part of the screen, the sky the top.
    EXPECT_GT(CountNear(img, 0, 0, w, h / 4, Green), w * h / 8);
    EXPECT_GT(CountNear(img, 0, h * 3 / 4, w, h, Blue), w * h / 8);
    // No ground may appear in the top quarter, which would give away a picture that is upside
    // down.
    EXPECT_EQ(CountNear(img, 0, h * 3 / 4, w, h, Green), 0);
    // The shirt sits in the middle column, around and above the horizon line.
    EXPECT_GT(CountNear(img, w * 2 / 5, h / 3, w * 3 / 5, h, Red), 300);
    EXPECT_EQ(CountNear(img, 0, 0, w / 4, h, Red), 0);
    EXPECT_GT(CountNear(img, w * 3 / 4, 0, w, h, Yellow), 200);
    EXPECT_EQ(CountNear(img, 0, 0, w / 2, h, Yellow), 0);
    EXPECT_GT(renderer.Stats().drawCalls, 2);
    EXPECT_LT(renderer.Stats().drawCalls, 20);
}

TEST_F(RenderGl, ShadowsDarkenTheGroundUnderABlockOnlyWhenOn) {
    FrameDesc f;
    f.camera.position = {0, 4, -8};
    f.camera.rotation = Quaternion::Euler(30, 0, 0);
    f.background.kind = BackgroundKind::SolidColor;
    // The light falls almost straight down, so the block at z = 2 throws its shadow on the ground
    // right below it.
    f.light.direction = {0, -1, 0.001f};
    f.meshes.push_back({MeshKind::Box, Matrix4::TRS({0, -0.5f, 0}, {}, {30, 1, 10}),
                        Flat({0.9f, 0.9f, 0.9f, 1}), true, Color::white()});
    f.meshes.push_back({MeshKind::Box, Matrix4::TRS({0, 1.5f, 2.0f}, {}, {1.5f, 0.3f, 1.5f}),
                        Flat({0.9f, 0.2f, 0.2f, 1}), true, Color::white()});
    // Finds the pixel that shows a world point and adds up its three colour bytes, 0 to 765.
    // Projection gives -1 to 1 on both axes, and halving and adding 0.5 turns that into a share of
    // the picture: 0 lands in the middle, at x = 320.
    auto brightness = [](const PixelImage& img, Vector3 world, const FrameDesc& fr) {
        Matrix4 vp =
            fr.camera.ProjectionMatrix(float(img.width) / float(img.height)) * fr.camera.ViewMatrix();
        Vector3 ndc = vp.MultiplyPoint(world);
        int x = int((ndc.x * 0.5f + 0.5f) * float(img.width)),
            y = int((ndc.y * 0.5f + 0.5f) * float(img.height));
        // A point at the very edge would give x = 640, one past the last column, so both
        // coordinates are clamped.
        const uint8_t* p = img.At(std::clamp(x, 0, img.width - 1), std::clamp(y, 0, img.height - 1));
        return int(p[0]) + p[1] + p[2];
    };
    f.light.shadows = true;
    PixelImage on = Draw(f);
    EXPECT_TRUE(renderer.Stats().shadows);
    // The frame is otherwise the same, so a difference between the two pictures comes from the
    // shadows.
    f.light.shadows = false;
    PixelImage off = Draw(f);
    // The first point is under the block yet in plain view: the sight line from the camera is at y
    // = 0.3 where the block begins, and the block's underside is at 1.35. The second lies well
    // outside the block's 0.75 half width and must stay as it was.
    Vector3 under{0, 0, 2.0f}, open{4, 0, 2.0f};
    EXPECT_LT(brightness(on, under, f), brightness(off, under, f) - 60);
    EXPECT_NEAR(brightness(on, open, f), brightness(off, open, f), 12);
}

TEST_F(RenderGl, UiAndWorldTextLandOnScreen) {
    FrameDesc f;
    f.background.kind = BackgroundKind::SolidColor;
    f.background.color = {0.05f, 0.05f, 0.05f, 1};
    // A plain rect in the canvas's bottom-left quarter, half filled.
    UiImageDesc rect;
    rect.rect = {0, 0, 960, 540};
    rect.color = {1, 0, 1, 1};
    // The rect covers 320 by 180 pixels, and half of that from the left ends at x = 160, which is
    // w / 4. The checks below stay 2 pixels clear of that edge.
    rect.fillAmount = 0.5f;
    f.AddImage(rect);
    UiImageDesc sprite;
    // Divided by three this is x 480 to 640 and y 180 to 360, the area the loop below scans.
    sprite.rect = {1440, 540, 480, 540};
    sprite.sprite = "count3";
    f.AddImage(sprite);
    UiImageDesc missing;
    // Kept out of the way of the counted areas; the sprite has no picture, and what matters is
    // that its name gets logged.
    missing.rect = {1440, 0, 10, 10};
    missing.sprite = "no-such-sprite";
    f.AddImage(missing);
    WorldTextDesc label;
    label.position = {0, 1.0f, 0};
    label.text = "Привет";
    label.size = 1.0f;
    label.outline = false;
    f.worldTexts.push_back(label);
    f.camera.position = {0, 1.4f, -8};
    // Must exist before Draw, because the message about the missing sprite is written while
    // drawing.
    engine::LogCapture log;
    PixelImage img = Draw(f);
    const int w = img.width, h = img.height;
    // 640x360 is 16:9, so the canvas maps one to one onto the window at a third of the size.
    EXPECT_GT(CountNear(img, 0, 0, w / 4 - 2, h / 2 - 2, Magenta), (w / 4 - 4) * (h / 2 - 4));
    EXPECT_EQ(CountNear(img, w / 4 + 2, 0, w / 2, h / 2, Magenta), 0);
    // The countdown picture draws in its own corner with its own colours.
    int spriteInk = 0;
    for (int y = h / 2; y < h; ++y)
        for (int x = w * 3 / 4; x < w; ++x) {
            const uint8_t* p = img.At(x, y);
            if (p[0] > 150 && p[1] < 120) ++spriteInk;
        }
    EXPECT_GT(spriteInk, 500);
    // The label is white glyphs around the middle of the screen.
    int ink = CountNear(img, w / 4, h / 3, w * 3 / 4, h * 3 / 4, White);
    EXPECT_GT(ink, 400);
    // The upper limit tells letters from solid white blocks, which would pass the lower limit too.
    EXPECT_LT(ink, w * h / 8);
    EXPECT_TRUE(log.Contains("no-such-sprite"));
    EXPECT_EQ(renderer.Stats().worldTexts, 1);
}

TEST_F(RenderGl, BadInputDrawsTheRestOfTheFrame) {
    FrameDesc f = GroundAndFigure();
    // One entry that is not a number is enough to spoil each point the matrix transforms.
    Matrix4 broken;
    broken.m[0] = NAN;
    f.meshes.push_back({MeshKind::Box, broken, nullptr, true, Color::white()});
    // A kind far outside the enumeration, with no material either.
    f.meshes.push_back({MeshKind(200), Matrix4{}, nullptr, true, Color::white()});
    f.figures.push_back(FigureDesc{});
    f.figures.back().style.character = 99;
    f.figures.back().style.scale = -3;
    f.particles.push_back({});
    f.particles.back().lifetime = 0;
    f.particles.push_back({});
    f.particles.back().count = 1000000;
    f.worldTexts.push_back({});
    f.ui.push_back({});
    f.ui.back().image.rect = {0, 0, -5, 10};
    f.camera.fieldOfView = 0;
    f.camera.nearClip = -1;
    f.light.direction = {0, 0, 0};
    f.light.intensity = NAN;
    // With a zero field of view and a negative near plane there is no picture to judge, so this
    // first draw only has to return without an OpenGL error.
    PixelImage img = Draw(f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Only the camera is repaired. The broken meshes, figure, particles and light stay in the
    // frame, and the ground must still show among them.
    f.camera.fieldOfView = 50;
    f.camera.nearClip = 0.3f;
    img = Draw(f);
    EXPECT_GT(CountNear(img, 0, 0, img.width, img.height / 4, Green), 1000);
}

TEST_F(RenderGl, DemoSceneLooksRightAndRendersInTime) {
    // The renderer goes first, since its OpenGL objects belong to the context that disappears with
    // the window.
    renderer.Shutdown();
    window.Destroy();
    // A fatal failure inside Open would only leave Open itself; this wrapper ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(Open(1280, 720));
    FrameDesc f;
    RenderTestScene(f);
    PixelImage img = Draw(f);
    // The picture is for looking at by eye. The assertion only says that the file was written.
    ASSERT_TRUE(Screenshot::SavePng(img, "/tmp/render_demo.png"));
    EXPECT_GT(CountNear(img, 0, img.height * 2 / 3, img.width, img.height, Blue), 1000);

    // A close line-up of the four characters, to judge the figures themselves.
    FrameDesc close = GroundAndFigure();
    close.figures.clear();
    close.background.kind = BackgroundKind::Gradient;
    close.camera.position = {0, 1.1f, -4.2f};
    close.camera.fieldOfView = 45;
    const PoseKind poses[4] = {PoseKind::Idle, PoseKind::Run, PoseKind::Dance, PoseKind::Swing};
    for (int i = 0; i < 4; ++i) {
        FigureDesc fig;
        // Places the four at x = -2.4, -0.8, 0.8 and 2.4, each turned by 20 degrees.
        fig.root = Matrix4::TRS({-2.4f + 1.6f * float(i), 0, 0}, Quaternion::AngleAxis(-20, Vector3::up()),
                                Vector3::one());
        fig.style.character = i;
        fig.pose.kind = poses[i];
        fig.pose.phase = 0.2f;
        close.figures.push_back(fig);
    }
    ASSERT_TRUE(Screenshot::SavePng(Draw(close), "/tmp/render_demo_close.png"));

    // Every shipped sprite on one sheet, over a mid-grey so white ones show.
    FrameDesc sheet;
    sheet.background.kind = BackgroundKind::SolidColor;
    sheet.background.color = {0.45f, 0.5f, 0.6f, 1};
    const char* names[] = {"count3", "count2", "count1", "countGO", "crown",
                           "skull",  "coin",   "panel",  "button"};
    for (int i = 0; i < 9; ++i) {
        UiImageDesc img;
        // Five sprites go in the upper row and four in the lower, 370 apart. The last column
        // starts at 40 + 4 * 370 = 1520 and ends at 1820, inside the 1920 wide canvas. Item 3 is
        // 340 wide and ends at 1490, still short of its neighbour.
        img.rect = {40.0f + float(i % 5) * 370.0f, i < 5 ? 600.0f : 150.0f, i == 3 ? 340.0f : 300.0f, 300};
        if (i == 3) img.rect.h = 170;
        if (i >= 7) img.rect.h = 150;
        img.sprite = names[i];
        img.border = i >= 7 ? 40.0f : 0.0f;
        if (i == 8) img.color = {0.3f, 0.8f, 0.4f, 1};
        sheet.AddImage(img);
    }
    UiTextDesc label;
    label.rect = {40 + 8 * 370.0f - 1480, 150, 300, 150};
    // The button is item 8, so it stands in column 8 % 5 = 3, at x = 40 + 3 * 370 = 1150. With
    // this x the label has exactly the button's rectangle.
    label.rect.x = 40 + 3 * 370.0f;
    label.text = "PLAY";
    label.font = "DejaVuSans-Bold";
    label.size = 64;
    label.outline = true;
    sheet.AddText(label);
    ASSERT_TRUE(Screenshot::SavePng(Draw(sheet), "/tmp/render_sprites.png"));

    // The benchmark scene: 300 boxes, 5 figures, 50 coins, labels.
    FrameDesc bench;
    RenderTestScene(bench);
    // Only the meshes are replaced; the figures and labels of the demo scene stay.
    bench.meshes.clear();
    auto mat = Flat({0.9f, 0.6f, 0.3f, 1});
    auto gold = Flat({1, 0.8f, 0.1f, 1});
    // Fills 60 columns by 5 rows: box 299 is in column 59 at x = 29 and in row 4 at y = 3.9. All
    // the boxes share one material, as all the coins share another.
    for (int i = 0; i < 300; ++i)
        bench.meshes.push_back(
            {MeshKind::Box,
             Matrix4::TRS({-30.0f + float(i % 60), -0.5f + float(i / 60) * 1.1f, float(i % 3)}, {},
                          {0.9f, 0.9f, 0.9f}),
             mat, true, Color::white()});
    // The cylinder is thin along y, and the quarter turn about x points that axis along z, so the
    // coins show their round faces.
    for (int i = 0; i < 50; ++i)
        bench.meshes.push_back(
            {MeshKind::Cylinder,
             Matrix4::TRS({-10.0f + float(i) * 0.5f, 6.0f, -0.5f},
                          Quaternion::AngleAxis(90, Vector3::right()), {0.5f, 0.05f, 0.5f}),
             gold, true, Color::white()});
    bench.figures.push_back(bench.figures.front());
    const int frames = 60;
    std::vector<double> wall, cpu;
    // Processor time used so far by all threads of the process, user and system together, in
    // milliseconds: 1 s and 500000 microseconds give 1500. Only the difference between two calls
    // means anything here.
    auto processCpuMs = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return (double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
                double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3);
    };
    double work0 = processCpuMs();
    for (int i = 0; i < frames; ++i) {
        auto start = std::chrono::steady_clock::now();
        // Calls the renderer directly and not through Draw, so that fetching the picture is not
        // part of the time.
        renderer.Render(bench, window.Width(), window.Height());
        // Waits until the drawing is really finished. Without it the clock would stop once the
        // commands were queued.
        glFinish();
        wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(renderer.Stats().cpuMs);
    }
    double work = (processCpuMs() - work0) / frames;
    // Sorting puts the best time at index 0 and the median at index 30. The two lists are sorted
    // apart, so their medians may come from different frames.
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("%s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf(
        "render bench 1280x720: median %.2f ms per finished frame (best %.2f), %.2f ms inside Render, "
        "%.2f ms of CPU over all threads, %d draw calls, %d instances, %d triangles\n",
        wall[frames / 2], wall[0], cpu[frames / 2], work, renderer.Stats().drawCalls,
        renderer.Stats().meshInstances, renderer.Stats().triangles);
    // 350 meshes and 5 figures in fewer than 60 calls is only possible when many are drawn
    // together in one call.
    EXPECT_LT(renderer.Stats().drawCalls, 60);
    // A loose ceiling that only a gross regression breaks (sanitiser builds are far slower).
    if (!std::getenv("LEAPWAY_SANITIZED")) {
        EXPECT_LT(wall[frames / 2], 250.0);
    }
}

TEST_F(RenderGl, ThemeGradientsAndTexturesFollowTheMaterial) {
    // Unlit view (ambient 1, no direct light) so pixels show the material's colours themselves.
    FrameDesc f;
    f.background.kind = BackgroundKind::SolidColor;
    f.background.color = {0, 0, 0, 1};
    f.light.ambient = {1, 1, 1, 1};
    f.light.intensity = 0;
    f.light.shadows = false;
    f.camera.position = {0, 3.0f, -6.0f};
    f.camera.rotation = Quaternion::Euler(25, 0, 0);
    auto theme = std::make_shared<Material>();
    theme->namedColors["_OverTopColor"] = {1, 1, 0, 1};
    theme->namedColors["_GradientTopColor"] = {1, 0, 0, 1};
    theme->namedColors["_GradientBottomColor"] = {0, 0, 1, 1};
    theme->namedColors["_BelowBottomColor"] = {0, 1, 0, 1};
    f.meshes.push_back({MeshKind::Box, Matrix4::TRS({0, 0, 0}, {}, {3, 2, 2}), theme, true, Color::white()});
    // The ratio is that of the window opened in SetUp; with another size the points below would
    // land on the wrong pixels.
    Matrix4 vp = f.camera.ProjectionMatrix(640.0f / 360.0f) * f.camera.ViewMatrix();
    auto pixelAt = [&](const PixelImage& img, Vector3 world) {
        Vector3 ndc = vp.MultiplyPoint(world);
        return img.At(int((ndc.x * 0.5f + 0.5f) * 640), int((ndc.y * 0.5f + 0.5f) * 360));
    };
    PixelImage img = Draw(f);
    // The box is 2 high and 2 deep, so its top face is at y = 1 and the side facing the camera at
    // z = -1. The two side points lie 0.15 from its upper and lower edges, where the gradient is
    // close to its end colours.
    const uint8_t* top = pixelAt(img, {0, 1.0f, 0});
    const uint8_t* sideHigh = pixelAt(img, {0, 0.85f, -1.0f});
    const uint8_t* sideLow = pixelAt(img, {0, -0.85f, -1.0f});
    EXPECT_GT(top[0], 230);
    EXPECT_GT(top[1], 230);
    EXPECT_LT(top[2], 30);
    EXPECT_GT(sideHigh[0], 170);
    EXPECT_LT(sideHigh[2], 60);
    EXPECT_GT(sideLow[2], 170);
    EXPECT_LT(sideLow[0], 60);

    // A theme change edits the shared material; the next frame shows it.
    theme->namedColors["_OverTopColor"] = {0, 1, 1, 1};
    // The new picture replaces the one the pixel pointers look into, so top is fetched again and
    // the two side pointers must not be read after this.
    img = Draw(f);
    top = pixelAt(img, {0, 1.0f, 0});
    EXPECT_LT(top[0], 30);
    EXPECT_GT(top[2], 230);

    // A textured quad: the texture shows, and the offset moves it.
    FrameDesc t;
    t.background.kind = BackgroundKind::SolidColor;
    t.light = f.light;
    auto tex = std::make_shared<Material>();
    tex->mainTexture = "count3";
    t.meshes.push_back({MeshKind::Quad, Matrix4::TRS({0, 0, 0}, {}, {4, 4, 1}), tex, false, Color::white()});
    t.camera.position = {0, 0, -5};
    PixelImage a = Draw(t);
    // Moves the texture by half its width. The mesh shares this material, so the frame itself
    // needs no change.
    tex->textureOffset = {0.5f, 0};
    PixelImage b = Draw(t);
    int differ = 0, reddish = 0;
    // Four bytes per pixel, so each turn looks at the red byte of the next one.
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        if (std::abs(int(a.rgba[i]) - int(b.rgba[i])) > 60) ++differ;
        if (a.rgba[i] > 180 && a.rgba[i + 1] < 120) ++reddish;
    }
    EXPECT_GT(reddish, 1000);
    EXPECT_GT(differ, 1000);
    // The picture's see-through margin shows the sky, not black.
    Matrix4 tvp = t.camera.ProjectionMatrix(640.0f / 360.0f) * t.camera.ViewMatrix();
    // The quad reaches from -2 to 2, so this point is 0.1 inside its lower left corner, on the
    // picture's empty margin.
    Vector3 corner = tvp.MultiplyPoint({-1.9f, -1.9f, 0});
    const uint8_t* margin = a.At(int((corner.x * 0.5f + 0.5f) * 640), int((corner.y * 0.5f + 0.5f) * 360));
    EXPECT_GT(margin[2], 200);
    EXPECT_GT(margin[1], 150);

    // A tiled background draws its texture; a missing one falls back to the plain colour.
    FrameDesc bg;
    bg.background.kind = BackgroundKind::TiledTexture;
    bg.background.texture = "coin";
    bg.background.color = {0, 0, 1, 1};
    PixelImage tiled = Draw(bg);
    EXPECT_GT(CountNear(tiled, 0, 0, 640, 360, Yellow), 5000);
    bg.background.texture = "no-such-texture";
    PixelImage plain = Draw(bg);
    // All 230400 pixels must be the plain colour, so not even part of the screen may be left
    // undrawn.
    EXPECT_EQ(CountNear(plain, 0, 0, 640, 360, Blue), 640 * 360);
}
