#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/FigureBuilder.h"

using namespace engine;
using namespace engine::render;

namespace {

struct Bounds {
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
};

Bounds Measure(const std::vector<FigurePart>& parts) {
    Bounds b;
    for (const FigurePart& p : parts) {
        Vector3 c = p.model.GetPosition();
        b.lo = {std::min(b.lo.x, c.x), std::min(b.lo.y, c.y), std::min(b.lo.z, c.z)};
        b.hi = {std::max(b.hi.x, c.x), std::max(b.hi.y, c.y), std::max(b.hi.z, c.z)};
    }
    return b;
}

std::vector<FigurePart> BuildOne(int character, PoseKind pose, float phase = 0.25f, Matrix4 root = {}) {
    FigureDesc f;
    f.root = root;
    f.style.character = character;
    f.pose.kind = pose;
    f.pose.phase = phase;
    std::vector<FigurePart> parts;
    FigureBuilder::Build(f, parts);
    return parts;
}

// Hands are the small skin-coloured spheres (the head is a big one).
float HighestHand(const std::vector<FigurePart>& parts, const Color& skin) {
    float best = -1e9f;
    for (const FigurePart& p : parts) {
        float size = p.model.MultiplyVector({1, 0, 0}).magnitude();
        if (p.kind == MeshKind::Sphere && p.color == skin && size < 0.2f)
            best = std::max(best, p.model.GetPosition().y);
    }
    return best;
}

}  // namespace

TEST(RenderFigure, EveryCharacterAndPoseBuildsAFiniteFigureOnItsFeet) {
    for (int c = 0; c < FigureBuilder::CharacterCount; ++c)
        for (int k = 0; k < PoseKindCount; ++k)
            for (float phase : {0.0f, 0.37f, 0.99f, 7.5f, -0.3f, NAN}) {
                SCOPED_TRACE(std::to_string(c) + "/" + std::to_string(k) + "/" + std::to_string(phase));
                auto parts = BuildOne(c, PoseKind(k), phase);
                ASSERT_GE(parts.size(), 15u);
                for (const FigurePart& p : parts)
                    for (float v : p.model.m) ASSERT_TRUE(std::isfinite(v));
                Bounds b = Measure(parts);
                // Centred on the root within a body size, whatever the pose.
                EXPECT_LT(b.hi.y - b.lo.y, 2.6f);
                EXPECT_GT(b.lo.y, -1.5f);
                EXPECT_LT(std::fabs(b.lo.x) + std::fabs(b.hi.x), 4.0f);
            }
    // Standing, the feet touch the ground and the head is well above it.
    auto idle = BuildOne(0, PoseKind::Idle);
    Bounds b = Measure(idle);
    EXPECT_NEAR(b.lo.y, 0.04f, 0.04f);
    EXPECT_GT(b.hi.y, 1.4f);
}

TEST(RenderFigure, CharactersDifferInShapeAndPosesMoveTheLimbs) {
    // Distinct silhouettes: every pair of characters differs in hip height or in head height.
    std::vector<std::pair<float, float>> shape;
    for (int c = 0; c < FigureBuilder::CharacterCount; ++c) {
        auto parts = BuildOne(c, PoseKind::Idle);
        shape.emplace_back(parts[0].model.GetPosition().y, Measure(parts).hi.y);
    }
    for (size_t i = 0; i < shape.size(); ++i)
        for (size_t j = i + 1; j < shape.size(); ++j)
            EXPECT_GT(std::max(std::fabs(shape[i].first - shape[j].first),
                               std::fabs(shape[i].second - shape[j].second)),
                      0.05f)
                << i << " " << j;

    const Color skin = FigureStyle{}.skinColor;
    // Hanging poses hold the hands above the head; standing and running keep them below.
    float idleHead = Measure(BuildOne(0, PoseKind::Idle)).hi.y;
    for (PoseKind k : {PoseKind::Swing, PoseKind::Rope, PoseKind::Zipline, PoseKind::Finish})
        EXPECT_GT(HighestHand(BuildOne(0, k), skin), idleHead - 0.2f) << int(k);
    EXPECT_LT(HighestHand(BuildOne(0, PoseKind::Idle), skin), idleHead - 0.5f);
    EXPECT_LT(HighestHand(BuildOne(0, PoseKind::Run), skin), idleHead);
    // The double jump tucks: much shorter than standing.
    Bounds tuck = Measure(BuildOne(0, PoseKind::DoubleJump, 0.0f));
    EXPECT_LT(tuck.hi.y - tuck.lo.y, (Measure(BuildOne(0, PoseKind::Idle)).hi.y) * 0.8f);
    // The run cycle moves: two phases half a cycle apart mirror the legs.
    auto a = BuildOne(0, PoseKind::Run, 0.25f), c = BuildOne(0, PoseKind::Run, 0.75f);
    ASSERT_EQ(a.size(), c.size());
    EXPECT_GT(std::fabs(a[0].model.GetPosition().x - c[0].model.GetPosition().x), 0.1f);
}

TEST(RenderFigure, RootPlacesAndTurnsTheFigureAndBlendIsBetweenPoses) {
    Matrix4 root = Matrix4::TRS({5, 1, 0}, Quaternion::AngleAxis(180, Vector3::up()), Vector3::one());
    auto right = BuildOne(0, PoseKind::Idle);
    auto left = BuildOne(0, PoseKind::Idle, 0.25f, root);
    ASSERT_EQ(right.size(), left.size());
    // The nose is the part furthest forward: +x for the plain figure, -x once turned.
    auto noseX = [](const std::vector<FigurePart>& parts, float sign) {
        float best = -1e9f;
        for (const FigurePart& p : parts) best = std::max(best, sign * p.model.GetPosition().x);
        return best;
    };
    EXPECT_GT(noseX(right, 1), 0.1f);
    EXPECT_GT(noseX(left, -1), -5.0f + 0.1f);
    EXPECT_NEAR(Measure(left).lo.y, Measure(right).lo.y + 1.0f, 1e-3f);

    FigurePose half;
    half.fromKind = PoseKind::Idle;
    half.kind = PoseKind::Swing;
    half.blend = 0.5f;
    FigureJoints j = FigureBuilder::Evaluate(half);
    FigureJoints idle = FigureBuilder::PoseJoints(PoseKind::Idle, 0),
                 swing = FigureBuilder::PoseJoints(PoseKind::Swing, 0);
    EXPECT_NEAR(j.shoulder[0], (idle.shoulder[0] + swing.shoulder[0]) * 0.5f, 1e-3f);
    half.blend = NAN;  // bad input shows the target pose
    EXPECT_NEAR(FigureBuilder::Evaluate(half).shoulder[0], swing.shoulder[0], 1e-3f);
}
