/*
 * Runs tweens on fixed frames of 1/60 s and checks values and completion callbacks shortly before
 * and after each deadline, never on the exact frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Tween.h"

using namespace engine;

namespace {
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }
    static void Frame() { Engine::RunFrame(1.0f / 60); }
};
}  // namespace

TEST_F(TweenTest, FadesAndPositionSequences) {
    engine::Tween::EnsureInstalled();
    auto* o = Engine::CreateObject("img");
    auto* img = o->AddComponent<engine::ui::Image>();
    bool faded = false;
    engine::Tween::FadeAlpha(img, 0, 0.3f, [&] { faded = true; });
    // 16 frames are 0.267 s, short of the 0.3 s fade; the three after them reach 0.317 s.
    for (int i = 0; i < 16; ++i) Frame();
    EXPECT_FALSE(faded);
    EXPECT_GT(img->color.a, 0.0f);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(faded);
    EXPECT_EQ(img->color.a, 0.0f);
    // Hold one second, then move in 0.5 s.
    auto* m = Engine::CreateObject("cam");
    bool arrived = false;
    engine::Tween::MoveSequence(m, {{Vector3(), 1.0f, true}, {Vector3(10, 0, 0), 0.5f}}, engine::Ease::Linear,
                                [&] { arrived = true; });
    for (int i = 0; i < 59; ++i) Frame();
    EXPECT_NEAR(m->transform().position().x, 0.0f, 1e-4f);
    for (int i = 0; i < 16; ++i) Frame();  // 1.25 s: halfway
    // A quarter second into the half-second move gives 5. One frame moves 0.33, so the tolerance
    // of 0.5 allows for one frame of slack.
    EXPECT_NEAR(m->transform().position().x, 5.0f, 0.5f);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_TRUE(arrived);
    EXPECT_NEAR(m->transform().position().x, 10.0f, 1e-4f);
}
