/*
 * Builds a complete demo frame from constants and one time value, without reading any scene. Small
 * helpers make materials and boxes; the main function then adds camera, light, meshes, figures,
 * labels, particles and screen elements in turn. Time moves only the coins and the figures' poses,
 * so two calls with the same time describe the same picture.
 */
#include "engine/render/RenderTestScene.h"

#include <cmath>

namespace engine::render {
namespace {

std::shared_ptr<Material> MakeMaterial(const std::string& name, Color color) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->color = color;
    return m;
}

// The four names are the keys the renderer's SetMaterial looks up. The base colour stays white
// because the shader multiplies it with the gradient.
std::shared_ptr<Material> MakeGradient(const std::string& name, Color over, Color top, Color bottom,
                                       Color below) {
    auto m = MakeMaterial(name, Color::white());
    m->namedColors["_OverTopColor"] = over;
    m->namedColors["_GradientTopColor"] = top;
    m->namedColors["_GradientBottomColor"] = bottom;
    m->namedColors["_BelowBottomColor"] = below;
    return m;
}

// Takes the middle of the box, not its base: a box of height 4 centred at y -2 has its top at y 0.
// These boxes cast shadows.
void AddBox(FrameDesc& f, Vector3 centre, Vector3 size, const MaterialRef& mat) {
    f.meshes.push_back(
        {MeshKind::Box, Matrix4::TRS(centre, Quaternion::identity(), size), mat, true, Color::white()});
}

}  // namespace

void RenderTestScene(FrameDesc& f, float time) {
    // Starts from a default frame, so nothing the caller left in f survives.
    f = FrameDesc{};
    f.camera.position = {2.6f, 3.2f, -11.5f};
    f.camera.rotation = Quaternion::Euler(9.0f, 0.0f, 0.0f);
    f.camera.fieldOfView = 50.0f;
    f.light.direction = Vector3{0.45f, -0.85f, 0.55f}.normalized();
    f.light.shadows = true;
    f.background.kind = BackgroundKind::Gradient;
    f.background.topColor = {0.28f, 0.62f, 1.0f, 1};
    f.background.bottomColor = {0.78f, 0.93f, 1.0f, 1};

    auto ground = MakeGradient("ground", {0.42f, 0.86f, 0.32f, 1}, {0.36f, 0.74f, 0.28f, 1},
                               {0.62f, 0.42f, 0.24f, 1}, {0.4f, 0.26f, 0.16f, 1});
    auto block = MakeGradient("block", {1.0f, 0.86f, 0.42f, 1}, {1.0f, 0.62f, 0.3f, 1},
                              {0.95f, 0.38f, 0.32f, 1}, {0.6f, 0.25f, 0.2f, 1});
    auto wall = MakeMaterial("wall", {0.62f, 0.56f, 0.95f, 1});
    auto side = MakeMaterial("side line", {1.0f, 1.0f, 1.0f, 1});
    auto gold = MakeMaterial("coin", {1.0f, 0.8f, 0.15f, 1});
    auto cloud = MakeMaterial("cloud", {1.0f, 1.0f, 1.0f, 0.92f});

    // The course: ground in segments with a gap, raised blocks, a climbing wall.
    AddBox(f, {-6.0f, -2.0f, 0}, {16.0f, 4.0f, 4.0f}, ground);
    // The first segment ends at x -6 + 8 = 2 and this one starts at 12.5 - 8.5 = 4, which leaves a
    // gap two units wide.
    AddBox(f, {12.5f, -2.0f, 0}, {17.0f, 4.0f, 4.0f}, ground);
    // The strip reaches from y -0.05 to 0.01 and straddles the ground's front face at z -2, so it
    // stands slightly proud of both surfaces instead of sharing a plane with them.
    AddBox(f, {-6.0f, -0.02f, -2.0f}, {16.0f, 0.06f, 0.08f}, side);
    AddBox(f, {12.5f, -0.02f, -2.0f}, {17.0f, 0.06f, 0.08f}, side);
    // Its top is at 0.6 + 0.6 = 1.2, the height at which the finishing racer stands.
    AddBox(f, {5.6f, 0.6f, 0}, {2.2f, 1.2f, 3.0f}, block);
    AddBox(f, {8.2f, 1.2f, 0}, {1.6f, 2.4f, 3.0f}, block);
    // The left face is at x 10.5; the climbing racer's root at 10.15 sits just in front of it.
    AddBox(f, {10.9f, 2.2f, 0.6f}, {0.8f, 4.4f, 1.6f}, wall);
    AddBox(f, {-9.0f, 0.5f, 0}, {1.0f, 1.0f, 1.0f}, block);
    // Distant scenery blocks for depth.
    for (int i = 0; i < 12; ++i) {
        float x = -16.0f + float(i) * 3.2f;
        // (i * 7) % 5 runs 0, 2, 4, 1, 3, so neighbours differ in height, from 1.5 to 4.7.
        float h = 1.5f + float((i * 7) % 5) * 0.8f;
        // The centre is raised by half the height, which puts each base at y -1.5. Each block gets
        // a material object of its own, so these blocks do not merge into one batch.
        AddBox(f, {x, h * 0.5f - 1.5f, 9.0f + float(i % 3)}, {2.0f, h, 2.0f},
               MakeMaterial("far", {0.7f + 0.05f * float(i % 3), 0.84f, 0.98f, 1}));
    }
    for (int i = 0; i < 3; ++i) {
        // Each cloud is three overlapping spheres with a larger, raised middle one. The cloud
        // alpha of 0.92 sends them through the transparent path.
        Vector3 c{-8.0f + float(i) * 9.0f, 6.5f + float(i % 2), 14.0f};
        for (int k = 0; k < 3; ++k)
            f.meshes.push_back({MeshKind::Sphere,
                                Matrix4::TRS(c + Vector3{float(k) * 0.9f - 0.9f, k == 1 ? 0.3f : 0.0f, 0},
                                             Quaternion::identity(), Vector3::one() * (k == 1 ? 1.6f : 1.2f)),
                                cloud, false, Color::white()});
    }

    // Coins spin about the vertical axis.
    for (int i = 0; i < 6; ++i) {
        Vector3 p{-3.0f + float(i) * 0.9f, 1.3f + 0.4f * std::sin(float(i) * 0.9f), 0};
        // The right-hand rotation tips the cylinder's axis from vertical to horizontal, so the
        // coin stands on its edge before it spins. The 25 degree step keeps the coins from turning
        // in unison.
        Quaternion spin = Quaternion::AngleAxis(time * 180.0f + float(i) * 25.0f, Vector3::up()) *
                          Quaternion::AngleAxis(90.0f, Vector3::right());
        f.meshes.push_back(
            {MeshKind::Cylinder, Matrix4::TRS(p, spin, {0.5f, 0.05f, 0.5f}), gold, true, Color::white()});
    }

    // Four racers, one of each character.
    struct Racer {
        float x, y;
        PoseKind pose;
        Color shirt;
        const char* name;
        bool faceLeft;
    };
    const Racer racers[4] = {
        {-5.2f, 0.0f, PoseKind::Run, {0.95f, 0.22f, 0.25f, 1}, "Alex", false},
        {-1.0f, 0.9f, PoseKind::Jump, {0.2f, 0.55f, 1.0f, 1}, "Саша", false},
        {10.15f, 1.0f, PoseKind::WallClimb, {1.0f, 0.75f, 0.1f, 1}, "さくら", false},
        {5.3f, 1.2f, PoseKind::Finish, {0.3f, 0.85f, 0.45f, 1}, "민준", true},
    };
    const Color skins[4] = {
        {1.0f, 0.8f, 0.64f, 1}, {0.93f, 0.7f, 0.52f, 1}, {1.0f, 0.86f, 0.72f, 1}, {0.72f, 0.5f, 0.34f, 1}};
    for (int i = 0; i < 4; ++i) {
        const Racer& r = racers[i];
        FigureDesc fig;
        fig.root = Matrix4::TRS(
            {r.x, r.y, 0}, Quaternion::AngleAxis(r.faceLeft ? 180.0f : 0.0f, Vector3::up()), Vector3::one());
        fig.pose.kind = r.pose;
        // The offset per racer keeps the poses out of step.
        fig.pose.phase = time * 1.3f + float(i) * 0.23f;
        fig.style.character = i;
        fig.style.shirtColor = r.shirt;
        fig.style.skinColor = skins[i];
        f.figures.push_back(fig);
        WorldTextDesc label;
        label.position = {r.x, r.y + 2.25f, 0};
        label.text = r.name;
        label.size = 0.45f;
        label.color = Color::white();
        label.font = "DejaVuSans-Bold";
        f.worldTexts.push_back(label);
    }
    WorldTextDesc rank;
    // Same x as the finishing racer and above that racer's name label at y 1.2 + 2.25 = 3.45.
    rank.position = {5.3f, 4.3f, 0};
    rank.text = "1.";
    rank.size = 0.6f;
    rank.color = {1.0f, 0.85f, 0.2f, 1};
    f.worldTexts.push_back(rank);

    ParticleSystemDesc burst;
    burst.position = {2.4f, 1.5f, -0.2f};
    burst.color = {1.0f, 0.85f, 0.2f, 1};
    burst.count = 24;
    // Ages are fixed rather than taken from time: this burst is always shown at a third of its
    // life.
    burst.age = 0.3f;
    burst.lifetime = 0.9f;
    burst.size = 0.18f;
    f.particles.push_back(burst);
    ParticleSystemDesc sparkle;
    sparkle.kind = ParticleKind::Sparkle;
    sparkle.position = {5.3f, 2.4f, -0.5f};
    sparkle.color = {1.0f, 1.0f, 0.6f, 1};
    sparkle.count = 18;
    sparkle.size = 0.3f;
    sparkle.radius = 1.4f;
    sparkle.age = 0.4f;
    sparkle.lifetime = 3.0f;
    sparkle.seed = 7;
    f.particles.push_back(sparkle);

    // Screen: countdown in the middle, a progress bar and a label at the top.
    UiImageDesc panel;
    // Added before the bar and title so that it lies beneath them; the UI is painted in order with
    // no depth test. It spans x 660 to 1260, so its middle is at 960, as is the countdown
    // picture's.
    panel.rect = {660, 960, 600, 90};
    panel.sprite = "panel";
    panel.border = 30;
    panel.color = {0.1f, 0.12f, 0.25f, 0.55f};
    f.AddImage(panel);
    UiImageDesc bar;
    bar.rect = {690, 975, 540, 20};
    bar.color = {0.3f, 0.9f, 0.4f, 1};
    // Cuts the 540 wide bar after about 335 units.
    bar.fillAmount = 0.62f;
    f.AddImage(bar);
    UiTextDesc title;
    title.rect = {660, 995, 600, 50};
    title.text = "Lap 1/2  ·  Круг 1/2";
    title.size = 38;
    title.font = "DejaVuSans-Bold";
    f.AddText(title);
    UiImageDesc count;
    count.rect = {810, 420, 300, 300};
    count.sprite = "count3";
    f.AddImage(count);
    UiImageDesc crown;
    crown.rect = {40, 960, 90, 90};
    crown.sprite = "crown";
    f.AddImage(crown);
    UiTextDesc hello;
    hello.rect = {140, 960, 560, 90};
    hello.text = "こんにちは 안녕하세요 你好";
    hello.font = "NotoSansCJK-Bold";
    hello.size = 40;
    hello.hAlign = HAlign::Left;
    hello.outline = true;
    f.AddText(hello);
    UiImageDesc coinIcon;
    coinIcon.rect = {1700, 970, 70, 70};
    coinIcon.sprite = "coin";
    f.AddImage(coinIcon);
    UiTextDesc goldText;
    goldText.rect = {1780, 970, 120, 70};
    goldText.text = "350";
    goldText.size = 48;
    goldText.font = "DejaVuSans-Bold";
    goldText.hAlign = HAlign::Left;
    goldText.outline = true;
    f.AddText(goldText);
}

}  // namespace engine::render
