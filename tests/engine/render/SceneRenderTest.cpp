#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "RenderTestSupport.h"
#include "TestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Background.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"

using namespace engine;
using render::FrameDesc;
using render_test::CountNear;

namespace {

std::filesystem::path Source() { return LEAPWAY_SOURCE_DIR; }

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class SceneRenderBase {
protected:
    void StartScene() {
        Engine::Reset();
        Resources::SetRoot(Source() / "assets");
        Prefab::ClearCache();
        MaterialLibrary::Clear();
        Input::Reset();
    }
    void EndScene() {
        Engine::Reset();
        MaterialLibrary::Clear();
    }

    // tests/fixtures/flat.json (a 210-unit strip with the player and one computer racer) under a side
    // camera and a sun; the strip gets the ground material, which the fixture itself leaves out.
    void LoadFlat() {
        std::ifstream in(Source() / "tests/fixtures/flat.json");
        std::stringstream text;
        text << in.rdbuf();
        Json doc = Json::parse(text.str(), nullptr, false);
        ASSERT_TRUE(doc.is_object());
        std::vector<std::string> errors;
        Scene::LoadJson(doc["objects"], "flat.json", nullptr, errors);
        for (auto& e : errors) ADD_FAILURE() << e;
        for (Object* o : Engine::AllObjects())
            if (o->layer == 8 && o->GetComponent<BoxCollider>()) ground = o;
        ASSERT_NE(ground, nullptr);
        auto* mr = ground->AddComponent<MeshRenderer>();
        mr->material = "Ground";
        Object* cam = Engine::CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({2, 2, -9});
        cam->AddComponent<Camera>()->fieldOfView = 40;
        Object* sun = Engine::CreateObject("Sun");
        sun->AddComponent<Light>()->shadows = Light::Soft;
        // The racers pick and show their models on their first frames.
        for (int i = 0; i < 3; ++i) Engine::RunFrame(1.0f / 60);
        for (Object* o : Engine::AllObjects())
            if (o->name == "Character0" && o->parent() && o->parent()->name == "Player") {
                player = o->parent();
                // A shown model, whatever the flow has done with it so far.
                o->SetActive(true);
            }
        ASSERT_NE(player, nullptr);
        // Named as the search names the racers.
        for (Object* c : player->Children())
            if (auto* label = c->GetComponent<ui::WorldText>()) label->SetText("Player1");
    }

    Object* ground = nullptr;
    Object* player = nullptr;
};

class SceneRender : public ::testing::Test, protected SceneRenderBase {
protected:
    void SetUp() override { StartScene(); }
    void TearDown() override { EndScene(); }
};

}  // namespace

TEST_F(SceneRender, FixtureSceneBecomesOneFrame) {
    LoadFlat();
    if (HasFatalFailure()) return;
    FrameDesc f;
    SceneRenderer::Counts n = SceneRenderer::Build(f);

    // The main camera and the sun.
    ExpectNear(f.camera.position, {2, 2, -9});
    EXPECT_FLOAT_EQ(f.camera.fieldOfView, 40);
    EXPECT_TRUE(f.light.shadows);

    // The strip: the shared ground material, the box spanning the collider's extents.
    const render::MeshDesc* strip = nullptr;
    for (const auto& m : f.meshes)
        if (m.material == MaterialLibrary::Get("Ground")) strip = &m;
    ASSERT_NE(strip, nullptr);
    ExpectNear(strip->model.MultiplyPoint({-0.5f, 0.5f, -0.5f}), {-10, 0, -2});
    ExpectNear(strip->model.MultiplyPoint({0.5f, -0.5f, 0.5f}), {200, -1, 2});
    EXPECT_TRUE(strip->material->HasGradient()) << "the ground carries the theme slots";

    // The player's figure stands at the racer's feet and faces the run direction (+x).
    ASSERT_GE(n.figures, 1);
    Vector3 feet = player->transform().position() + Vector3{0, -1, 0};
    const render::FigureDesc* fig = nullptr;
    for (const auto& g : f.figures)
        if (Vector3::Distance(g.root.MultiplyPoint(Vector3::zero()), feet) < 1e-3f && g.style.character == 0) fig = &g;
    ASSERT_NE(fig, nullptr);
    ExpectNear(fig->root.MultiplyVector({1, 0, 0}), {1, 0, 0});
    // Its shirt comes from the model's shared material.
    EXPECT_FLOAT_EQ(fig->style.shirtColor.r, MaterialLibrary::Get("char0")->color.r);
    EXPECT_FLOAT_EQ(fig->style.shirtColor.g, MaterialLibrary::Get("char0")->color.g);

    // The name label over the racer.
    bool label = false;
    for (const auto& t : f.worldTexts)
        if (t.text == "Player1" && t.position.y > feet.y + 2.5f) label = true;
    EXPECT_TRUE(label);

    // A racer turned round faces -x; the animator's pose reaches the figure.
    Object* model = nullptr;
    for (Object* c : player->Children())
        if (c->name == "Character0") model = c;
    ASSERT_NE(model, nullptr);
    model->transform().SetLocalEulerAngles({0, -90, 0});
    model->GetComponent<Animator>()->Play("Run");
    FrameDesc g;
    SceneRenderer::Build(g);
    bool turned = false;
    for (const auto& h : g.figures)
        if (h.style.character == 0 && Vector3::Distance(h.root.MultiplyPoint(Vector3::zero()), feet) < 1e-3f) {
            ExpectNear(h.root.MultiplyVector({1, 0, 0}), {-1, 0, 0});
            EXPECT_EQ(h.pose.kind, render::PoseKind::Run);
            turned = true;
        }
    EXPECT_TRUE(turned);

    // A renderer's own material replaces the shared one for it alone; a hidden object draws nothing.
    auto* mr = ground->GetComponent<MeshRenderer>();
    mr->instanceMaterial()->color = {1, 0, 0, 1};
    FrameDesc h;
    SceneRenderer::Build(h);
    bool own = false;
    for (const auto& m : h.meshes) own = own || (m.material && m.material->name == "Ground (Instance)");
    EXPECT_TRUE(own);
    EXPECT_EQ(MaterialLibrary::Get("Ground")->color.g, 1.0f);
    ground->SetActive(false);
    FrameDesc k;
    SceneRenderer::Build(k);
    EXPECT_EQ(k.meshes.size(), h.meshes.size() - 1);
}

TEST_F(SceneRender, EveryAnimatorPoseHasAFigurePose) {
    for (int i = 0; i < render::PoseKindCount; ++i) {
        auto mapped = SceneRenderer::MapPose(static_cast<PoseKind>(i));
        ASSERT_TRUE(mapped.has_value()) << PoseKindName(static_cast<PoseKind>(i));
        EXPECT_EQ(static_cast<int>(*mapped), i) << PoseKindName(static_cast<PoseKind>(i));
    }
}

TEST_F(SceneRender, UiTreeKeepsOrderGroupsFillAndFonts) {
    Object* canvas = Engine::CreateObject("Canvas");
    canvas->AddComponent<ui::Canvas>();
    Object* panel = Engine::CreateObject("Panel", canvas);
    auto* prt = panel->AddComponent<ui::RectTransform>();
    prt->sizeDelta = {400, 200};
    prt->anchoredPosition = {100, -50};
    panel->AddComponent<ui::CanvasGroup>()->alpha = 0.5f;
    auto* bar = panel->AddComponent<ui::Image>();
    bar->sprite = "panel";
    bar->color = {1, 1, 1, 0.8f};
    bar->type = ui::Image::Type::Filled;
    bar->fillAmount = 0.3f;
    Object* label = Engine::CreateObject("Label", panel);
    auto* lrt = label->AddComponent<ui::RectTransform>();
    lrt->anchorMin = {0, 0};
    lrt->anchorMax = {1, 1};
    lrt->sizeDelta = {0, 0};
    auto* text = label->AddComponent<ui::Text>();
    text->text = "<color=#FF0000>ПОСЛЕДНИЙ</color> КРУГ";
    text->richText = true;
    text->bold = true;
    text->material = "Cyrillic-TitleUnderlay";
    text->alignment = ui::TextAlign::TopLeft;
    text->fontSize = 50;
    Object* hidden = Engine::CreateObject("Hidden", panel);
    hidden->AddComponent<ui::RectTransform>();
    hidden->AddComponent<ui::Image>();
    hidden->SetActive(false);
    // A world label is not screen UI.
    Engine::CreateObject("World")->AddComponent<ui::WorldText>()->text = "Ava";

    FrameDesc f;
    SceneRenderer::Build(f);
    ASSERT_EQ(f.ui.size(), 2u);
    ASSERT_EQ(f.ui[0].type, render::UiElement::Type::Image);
    const auto& img = f.ui[0].image;
    // The rect moves from the centred canvas to the bottom-left origin.
    EXPECT_FLOAT_EQ(img.rect.x, 960 + 100 - 200);
    EXPECT_FLOAT_EQ(img.rect.y, 540 - 50 - 100);
    EXPECT_FLOAT_EQ(img.rect.w, 400);
    EXPECT_FLOAT_EQ(img.rect.h, 200);
    EXPECT_EQ(img.sprite, "panel");
    EXPECT_FLOAT_EQ(img.color.a, 0.4f);
    EXPECT_FLOAT_EQ(img.fillAmount, 0.3f);
    ASSERT_EQ(f.ui[1].type, render::UiElement::Type::Text);
    const auto& t = f.ui[1].text;
    EXPECT_EQ(t.text, "ПОСЛЕДНИЙ КРУГ");
    ASSERT_EQ(t.spans.size(), 1u);
    EXPECT_EQ(t.spans[0].start, 0u);
    EXPECT_EQ(t.spans[0].length, std::string("ПОСЛЕДНИЙ").size());
    EXPECT_EQ(t.spans[0].color, Color(1, 0, 0, 1));
    EXPECT_EQ(t.font, "DejaVuSans-Bold");
    EXPECT_TRUE(t.outline);
    EXPECT_EQ(t.hAlign, render::HAlign::Left);
    EXPECT_EQ(t.vAlign, render::VAlign::Top);
    EXPECT_FLOAT_EQ(t.color.a, 0.5f);
    EXPECT_FLOAT_EQ(t.rect.w, 400);
    ASSERT_EQ(f.worldTexts.size(), 1u);
    EXPECT_EQ(f.worldTexts[0].text, "Ava");

    // A simple image ignores its fill; plain text and a non-outline material draw as written.
    bar->type = ui::Image::Type::Simple;
    text->richText = false;
    text->text = "a < b";
    text->bold = false;
    text->material = "Latin-Default";
    panel->GetComponent<ui::CanvasGroup>()->alpha = 0;
    SceneRenderer::Build(f);
    EXPECT_TRUE(f.ui.empty()) << "a group at alpha 0 hides its elements";
    panel->GetComponent<ui::CanvasGroup>()->alpha = 1;
    SceneRenderer::Build(f);
    ASSERT_EQ(f.ui.size(), 2u);
    EXPECT_FLOAT_EQ(f.ui[0].image.fillAmount, 1.0f);
    EXPECT_EQ(f.ui[1].text.text, "a < b");
    EXPECT_EQ(f.ui[1].text.font, "DejaVuSans");
    EXPECT_FALSE(f.ui[1].text.outline);
    // Rich text draws its colour runs and leaves other tags as written; plain text is literal.
    std::vector<render::TextSpan> spans;
    EXPECT_EQ(SceneRenderer::DrawnText("<color=#ff0000>3</color> / <size=20>5&lt;</size>", true, spans),
              "3 / <size=20>5<</size>");
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].length, 1u);
    EXPECT_EQ(SceneRenderer::DrawnText("<color=#ff0000>3</color>", false, spans), "<color=#ff0000>3</color>");
    EXPECT_TRUE(spans.empty());
}

TEST_F(SceneRender, EffectsReplayWhenShownAndLoopingOnesWrap) {
    Object* fx = Engine::CreateObject("Fx");
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->lifetime = 0.5f;
    fx->SetActive(false);
    ps->playOnAwake = true;
    FrameDesc f;
    SceneRenderer::Build(f);
    EXPECT_TRUE(f.particles.empty());
    fx->transform().SetPosition({3, 4, 0});
    fx->SetActive(true);
    Engine::RunFrame(0.1f);
    SceneRenderer::Build(f);
    ASSERT_EQ(f.particles.size(), 1u);
    ExpectNear(f.particles[0].position, {3, 4, 0});
    uint32_t firstSeed = f.particles[0].seed;
    for (int i = 0; i < 6; ++i) Engine::RunFrame(0.1f);
    SceneRenderer::Build(f);
    EXPECT_TRUE(f.particles.empty()) << "over once its lifetime has run";
    // Shown again, it plays again, scattered differently.
    fx->SetActive(false);
    fx->SetActive(true);
    SceneRenderer::Build(f);
    ASSERT_EQ(f.particles.size(), 1u);
    EXPECT_NE(f.particles[0].seed, firstSeed);
    ps->loop = true;
    for (int i = 0; i < 7; ++i) Engine::RunFrame(0.1f);
    SceneRenderer::Build(f);
    ASSERT_EQ(f.particles.size(), 1u);
    EXPECT_LT(f.particles[0].age, ps->lifetime);
}

// ---------------------------------------------------------------- drawn under Xvfb

namespace {

class SceneRenderGl : public render_test::RenderFixture, protected SceneRenderBase {
protected:
    void SetUp() override {
        RENDER_SKIP_WITHOUT_DISPLAY();
        StartScene();
        Open(640, 360);
    }
    void TearDown() override {
        render_test::RenderFixture::TearDown();
        EndScene();
    }
};

bool Grass(const uint8_t* p) { return p[1] > 140 && p[0] < 150 && p[2] < 110 && p[1] > p[0] + 30; }
bool Soil(const uint8_t* p) { return p[0] > 90 && p[0] > p[1] + 25 && p[1] > p[2] + 10 && p[2] < 110; }
bool Shirt(const uint8_t* p) { return p[0] > 150 && p[1] < 90 && p[2] < 100; }
bool Ink(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }

}  // namespace

TEST_F(SceneRenderGl, FixtureSceneDrawsRacerAndGroundInTheirColours) {
    LoadFlat();
    if (HasFatalFailure()) return;
    // Close on the player, a little above the ground so its top shows.
    Vector3 at = player->transform().position();
    Camera::main->transform().SetPosition(at + Vector3{0, 1.2f, -7});
    Camera::main->transform().SetEulerAngles({8, 0, 0});
    // Only the player, so the computer racer's shirt cannot stand in for it.
    for (Object* o : Engine::RootObjects())
        if (o->name == "AIPlayer") o->SetActive(false);
    FrameDesc f;
    SceneRenderer::Build(f);
    render::PixelImage img = Draw(f);
    testsupport::TempDir dir("scene-png");
    std::string png = (dir.path / "flat.png").string();
    ASSERT_TRUE(render::Screenshot::SavePng(img, png));
    SDL_Surface* back = IMG_Load(png.c_str());
    ASSERT_NE(back, nullptr) << IMG_GetError();
    EXPECT_EQ(back->w, 640);
    EXPECT_EQ(back->h, 360);
    SDL_FreeSurface(back);

    const int w = img.width, h = img.height;
    // The strip: its soil side fills the bottom, its grass top shows above it.
    EXPECT_GT(CountNear(img, 0, 0, w, h / 3, Soil), w * h / 20);
    EXPECT_GT(CountNear(img, 0, 0, w, h / 2, Grass), w * 4);
    EXPECT_EQ(CountNear(img, 0, h * 3 / 4, w, h, Soil), 0);
    // The racer's red shirt stands in the middle of the view, above the ground.
    EXPECT_GT(CountNear(img, w * 2 / 5, h / 3, w * 3 / 5, h, Shirt), 150);
    EXPECT_EQ(CountNear(img, 0, 0, w / 4, h, Shirt), 0);
    // And its name, white with an outline, over its head.
    EXPECT_GT(CountNear(img, w / 3, h * 2 / 3, w * 2 / 3, h, Ink), 30);
}

TEST_F(SceneRenderGl, CyrillicAndCjkUiTextsShowRealGlyphs) {
    Object* canvas = Engine::CreateObject("Canvas");
    canvas->AddComponent<ui::Canvas>();
    struct Line {
        const char* text;
        const char* font;
        float y;
    } lines[] = {{"Загрузка", "DejaVuSans", 250}, {"読み込み中 로딩 중", "NotoSansCJK", -250}};
    for (const Line& l : lines) {
        Object* o = Engine::CreateObject(l.text, canvas);
        auto* rt = o->AddComponent<ui::RectTransform>();
        rt->sizeDelta = {1200, 200};
        rt->anchoredPosition = {0, l.y};
        auto* t = o->AddComponent<ui::Text>();
        t->text = l.text;
        t->font = l.font;
        t->fontSize = 120;
        t->color = Color::white();
    }
    Engine::CreateObject("Sky")->AddComponent<Background>()->kind = render::BackgroundKind::SolidColor;
    Engine::FindObjectOfType<Background>()->color = {0.1f, 0.1f, 0.3f, 1};
    FrameDesc f;
    SceneRenderer::Build(f);
    ASSERT_EQ(f.ui.size(), 2u);
    render::PixelImage img = Draw(f);
    const int w = img.width, h = img.height;
    // 640x360 shows the canvas at a third: each line's band is about 67 pixels tall.
    int top = CountNear(img, 0, h / 2 + 40, w, h, Ink);
    int bottom = CountNear(img, 0, 0, w, h / 2 - 40, Ink);
    int middle = CountNear(img, 0, h / 2 - 30, w, h / 2 + 30, Ink);
    EXPECT_GT(top, 600) << "Cyrillic glyphs";
    EXPECT_GT(bottom, 900) << "Japanese and Korean glyphs";
    EXPECT_EQ(middle, 0);
    // Real glyphs have holes and strokes: far from a filled box of the text's size.
    EXPECT_LT(top, w * 67 / 3);
    EXPECT_LT(bottom, w * 67 / 3);
}

// A body moving at a steady speed is drawn between its last two fixed steps, so its frames advance
// evenly although steps land on only five frames of six; a teleport is drawn at once.
TEST_F(SceneRender, BodiesAreDrawnBetweenFixedStepsAndTeleportsCut) {
    Object* body = Engine::CreateObject("Body");
    auto* rb = body->AddComponent<Rigidbody>();
    rb->useGravity = false;
    body->AddComponent<BoxCollider>();
    Object* child = Engine::CreateObject("Look", body);
    child->AddComponent<MeshRenderer>();
    int smoothing = SceneRenderer::InstallSmoothing();
    rb->SetVelocity({6, 0, 0});
    std::vector<float> drawn;
    FrameDesc f;
    for (int i = 0; i < 30; ++i) {
        Engine::RunFrame(1.0f / 60);
        SceneRenderer::Build(f);
        ASSERT_EQ(f.meshes.size(), 1u);
        drawn.push_back(f.meshes[0].model.MultiplyPoint(Vector3::zero()).x);
        // Never ahead of the body, never more than a step behind it.
        float x = body->transform().position().x;
        EXPECT_LE(drawn.back(), x + 1e-4f);
        EXPECT_GE(drawn.back(), x - 6 * 0.02f - 1e-4f);
    }
    for (size_t i = 12; i < drawn.size(); ++i) EXPECT_NEAR(drawn[i] - drawn[i - 1], 0.1f, 0.01f) << i;

    rb->SetPosition({-50, 0, 0});
    Engine::RunFrame(1.0f / 60);
    Engine::RunFrame(1.0f / 60);
    SceneRenderer::Build(f);
    EXPECT_NEAR(f.meshes[0].model.MultiplyPoint(Vector3::zero()).x, body->transform().position().x, 1e-4f);
    SceneRenderer::RemoveSmoothing(smoothing);
    SceneRenderer::Build(f);
    EXPECT_NEAR(f.meshes[0].model.MultiplyPoint(Vector3::zero()).x, body->transform().position().x, 1e-4f);
}

// Names of racers running side by side stack instead of printing over each other; a name apart stays.
TEST_F(SceneRender, NamesOfBunchedRacersStack) {
    Object* cam = Engine::CreateObject("Camera");
    cam->transform().SetPosition({0, 2, -30});
    cam->AddComponent<Camera>();
    struct L {
        const char* text;
        float x;
    } labels[] = {{"Player1", 0}, {"Ava", 0.3f}, {"さくら", -0.2f}, {"Bo", 12}};
    for (const L& l : labels) {
        Object* o = Engine::CreateObject(l.text);
        o->transform().SetPosition({l.x, 3, 0});
        auto* t = o->AddComponent<ui::WorldText>();
        t->text = l.text;
        t->fontSize = 0.6f;
    }
    FrameDesc f;
    SceneRenderer::Build(f);
    ASSERT_EQ(f.worldTexts.size(), 4u);
    std::vector<float> ys;
    for (size_t i = 0; i < 3; ++i) ys.push_back(f.worldTexts[i].position.y);
    std::sort(ys.begin(), ys.end());
    EXPECT_FLOAT_EQ(ys[0], 3);
    EXPECT_GE(ys[1] - ys[0], 0.6f);
    EXPECT_GE(ys[2] - ys[1], 0.6f);
    EXPECT_LT(ys[2] - ys[0], 0.6f * 1.1f * 2 + 1e-3f);
    EXPECT_FLOAT_EQ(f.worldTexts[3].position.y, 3);
}
