// Screen texts drawn in a real window (run under Xvfb): shrink to fit stays inside its box, colour
// runs show their colour, a field shows what is typed and composed, hostile strings draw safely, and
// what a hundred texts cost a frame.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextRasterizer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WorldText.h"

using namespace engine;
using render_test::CountNear;

namespace {

bool Green(const uint8_t* p) { return p[1] > 150 && p[0] < 110 && p[2] < 110; }
bool Red(const uint8_t* p) { return p[0] > 170 && p[1] < 90 && p[2] < 90; }
bool Dark(const uint8_t* p) { return p[0] < 90 && p[1] < 90 && p[2] < 90; }
bool Ink(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }

class TextWindow : public render_test::RenderFixture {
protected:
    void SetUp() override {
        RENDER_SKIP_WITHOUT_DISPLAY();
        Engine::Reset();
        Input::Reset();
        Open(960, 540);
        Screen::width = window.Width();
        Screen::height = window.Height();
    }
    void TearDown() override {
        render_test::RenderFixture::TearDown();
        Engine::Reset();
        Input::Reset();
        Screen::width = 1280;
        Screen::height = 720;
    }
    static Object* Named(const std::string& name) {
        for (Object* o : Engine::AllObjects())
            if (o->name == name) return o;
        ADD_FAILURE() << "no object " << name;
        return nullptr;
    }
    // A window rect in whole pixels, grown by `margin` on every side.
    struct Box {
        int x0, y0, x1, y1;
    };
    static Box PixelBox(const std::string& name, int margin = 0) {
        ui::Rect r = ui::UiSystem::ScreenRectOf(Named(name));
        return {int(r.x) - margin, int(r.y) - margin, int(r.x + r.width) + margin, int(r.y + r.height) + margin};
    }
    static int Inside(const render::PixelImage& img, Box b, bool (*m)(const uint8_t*)) {
        return CountNear(img, b.x0, b.y0, b.x1, b.y1, m);
    }
    // Within 40 pixels around the box, not in it.
    static int Around(const render::PixelImage& img, Box b, bool (*m)(const uint8_t*)) {
        return Inside(img, {b.x0 - 40, b.y0 - 40, b.x1 + 40, b.y1 + 40}, m) - Inside(img, b, m);
    }
    render::PixelImage DrawScene() {
        render::FrameDesc f;
        SceneRenderer::Build(f);
        return Draw(f);
    }
};

}  // namespace

TEST_F(TextWindow, FixtureTextsStayInTheirBoxesAndShowTheirColours) {
    std::ifstream in(std::string(LEAPWAY_SOURCE_DIR) + "/tests/engine/render/TextWindowScene.json");
    std::stringstream ss;
    ss << in.rdbuf();
    std::vector<std::string> errors;
    Scene::LoadJson(Json::parse(ss.str())["objects"], "TextWindowScene.json", nullptr, errors);
    for (auto& e : errors) ADD_FAILURE() << e;
    Engine::RunFrame(1.0f / 60);
    // Focus the field, type a name and start composing another word.
    Input::QueueTap(ui::UiSystem::ScreenRectOf(Named("field")).center());
    Engine::RunFrame(1.0f / 60);
    Engine::RunFrame(1.0f / 60);
    ASSERT_TRUE(Named("field")->GetComponent<ui::InputField>()->focused);
    Input::QueueText("Léa ");
    Input::QueueComposition("ゆき", 2);
    Engine::RunFrame(1.0f / 60);

    render::PixelImage img = DrawScene();
    const std::string png = ::testing::TempDir() + "leapway-text-window.png";
    ASSERT_TRUE(render::Screenshot::SavePng(img, png));
    std::printf("[ picture  ] %s\n", png.c_str());

    // The shrunk label fits whole; the one that cannot is cut at its box and never spills out.
    for (const char* name : {"shrunk", "clipped"}) {
        SCOPED_TRACE(name);
        EXPECT_GT(Inside(img, PixelBox(name), Green), 200);
        EXPECT_EQ(Around(img, PixelBox(name), Green), 0);
    }
    // Rich text shows its colour run; the same markup in a plain text is drawn as written, in white.
    EXPECT_GT(Inside(img, PixelBox("rich"), Red), 300);
    EXPECT_EQ(Inside(img, PixelBox("literal"), Red), 0);
    EXPECT_GT(Inside(img, PixelBox("literal"), Ink), 1000);
    // The field draws its dark text and composition on its light box, inside it.
    EXPECT_GT(Inside(img, PixelBox("field"), Dark), 300);
    // The Japanese label wrapped on its own: it is drawn larger than its minimum and fits its box.
    render::TextRasterizer r;
    ui::Rect jr = Named("japanese")->GetComponent<ui::RectTransform>()->rect();
    auto* jt = Named("japanese")->GetComponent<ui::Text>();
    render::TextFit fit = r.FitSize(jt->font, jt->text, jr.width, jr.height, jt->fontSize, jt->fontSizeMin, true);
    EXPECT_TRUE(fit.fits);
    EXPECT_GT(fit.size, 40);
}

TEST_F(TextWindow, HostileStringsDrawSafelyOnScreenAndInTheWorld) {
    Object* cam = Engine::CreateObject("Camera");
    cam->AddComponent<Camera>();
    cam->transform().SetPosition({0, 1, -8});
    Object* canvas = Engine::CreateObject("Canvas");
    canvas->AddComponent<ui::Canvas>();
    std::string tenThousand;
    for (int i = 0; i < 10000; ++i) tenThousand += "ab*<"[i % 4];
    const std::string hostile[] = {
        "<color=#FF0000><color=#00FF00>unclosed <b>x</b> &amp;&lt;&#x41;<color=#GG0000>",
        std::string("a\x01\x02\x1b[31mb\x7f\r\n\tc") + '\0' + "d",
        "\xC3\x28\xA0\xA1\xE2\x28\xA1\xF0\x28\x8C\xBC\xED\xA0\x80\xC0\xAF\xF4\x90\x80\x80",
        "a*b",
        tenThousand,
    };
    for (bool rich : {false, true}) {
        for (const std::string& s : hostile) {
            Object* o = Engine::CreateObject("hostile", canvas);
            o->AddComponent<ui::RectTransform>()->sizeDelta = {600, 200};
            auto* t = o->AddComponent<ui::Text>();
            t->text = s;
            t->richText = rich;
            t->enableAutoSizing = rich;
            Object* w = Engine::CreateObject("label");
            auto* wt = w->AddComponent<ui::WorldText>();
            wt->text = s;
            wt->richText = rich;
        }
    }
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) DrawScene();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(renderer.Stats().worldTexts, 10);
}

// A menu's worth of texts, most shrunk to fit: after the first frame every fit and bitmap is reused.
TEST_F(TextWindow, AHundredTextsCostLittlePerFrame) {
    Object* canvas = Engine::CreateObject("Canvas");
    canvas->AddComponent<ui::Canvas>();
    for (int i = 0; i < 100; ++i) {
        Object* o = Engine::CreateObject("t", canvas);
        auto* rt = o->AddComponent<ui::RectTransform>();
        rt->sizeDelta = {180, 50};
        rt->anchoredPosition = {-855.0f + float(i % 10) * 190.0f, 480.0f - float(i / 10) * 105.0f};
        auto* t = o->AddComponent<ui::Text>();
        t->text = (i % 3 == 0 ? "Waiting for the others... " : "Race ") + std::to_string(i);
        t->fontSize = 48;
        t->enableAutoSizing = i % 4 != 0;
        t->richText = i % 5 == 0;
        if (t->richText) t->text = "<color=#FFCC00>" + t->text + "</color>";
    }
    auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    auto t0 = std::chrono::steady_clock::now();
    DrawScene();
    const double first = ms(t0, std::chrono::steady_clock::now());
    const auto afterFirst = renderer.Text()->FitStats();
    constexpr int kFrames = 60;
    double build = 0, draw = 0;
    for (int i = 0; i < kFrames; ++i) {
        render::FrameDesc f;
        auto a = std::chrono::steady_clock::now();
        SceneRenderer::Build(f);
        auto b = std::chrono::steady_clock::now();
        renderer.Render(f, window.Width(), window.Height());
        auto c = std::chrono::steady_clock::now();
        build += ms(a, b);
        draw += ms(b, c);
    }
    const auto after = renderer.Text()->FitStats();
    // The same frame without its texts, for what drawing them adds.
    double bare = 0;
    for (int i = 0; i < kFrames; ++i) {
        render::FrameDesc f;
        SceneRenderer::Build(f);
        f.ui.clear();
        auto a = std::chrono::steady_clock::now();
        renderer.Render(f, window.Width(), window.Height());
        bare += ms(a, std::chrono::steady_clock::now());
    }
    std::printf("[ figures  ] 100 texts: first frame %.1f ms; then scene %.3f ms + render %.3f ms a frame "
                "(%.3f ms without the texts); fits %llu missed, %llu hits over %d frames\n",
                first, build / kFrames, draw / kFrames, bare / kFrames, (unsigned long long)after.misses,
                (unsigned long long)(after.hits - afterFirst.hits), kFrames);
    EXPECT_EQ(after.misses, afterFirst.misses) << "no text is fitted twice";
    EXPECT_EQ(after.hits - afterFirst.hits, uint64_t(75 * kFrames));
    EXPECT_LT(draw / kFrames, first) << "later frames reuse the bitmaps";
}
