// The pole's style reaches the racer's figure: on a dance pole ("PoleType" 1) it hangs from one
// hand high on the pole with a leg flung back, on a fireman's pole it keeps the plain pole pose.
// The real thing: a course loaded from JSON, the racer running into the pole, the frame built as the
// window builds it.
#include "engine/render/FigureBuilder.h"
#include "engine/render/SceneRenderer.h"
#include "game/racers/RacerTestSupport.h"

namespace {

struct PoleCase {
    const char* fixture;
    int variant;
};

class PoleDancePoseTest : public RacerTest, public testing::WithParamInterface<PoleCase> {};

}  // namespace

TEST_P(PoleDancePoseTest, TheFigureOnThePoleTakesThePolesStyle) {
    const PoleCase c = GetParam();
    LoadFixture(c.fixture);
    StartRace();
    Controller* racer = Racer();
    ASSERT_NE(racer, nullptr);
    ASSERT_TRUE(RunUntil([&] { return racer->GetState() == PlayerState::OnPole; }, 400));
    Frame(12);  // past the 0.1 s change into the pole state
    ASSERT_EQ(racer->GetState(), PlayerState::OnPole);

    engine::render::FrameDesc frame;
    engine::SceneRenderer::Build(frame);
    const engine::render::FigureDesc* onPole = nullptr;
    for (const auto& f : frame.figures)
        if (f.pose.kind == engine::PoseKind::Pole && f.pose.blend >= 1.0f) onPole = &f;
    ASSERT_NE(onPole, nullptr) << "no figure drawn in the pole pose";
    EXPECT_EQ(onPole->pose.variant, c.variant);

    const engine::render::FigureJoints j = engine::render::FigureBuilder::Evaluate(onPole->pose);
    const engine::render::FigureJoints plain =
        engine::render::FigureBuilder::PoseJoints(engine::PoseKind::Pole, onPole->pose.phase);
    if (c.variant == 1) {
        EXPECT_GT(j.shoulder[0], 170.0f);  // the near hand straight up the pole
        EXPECT_LT(j.thigh[1], 0.0f);       // the far leg behind the body
        EXPECT_GT(std::fabs(j.thigh[1] - plain.thigh[1]), 40.0f);
    } else {
        EXPECT_FLOAT_EQ(j.shoulder[0], plain.shoulder[0]);
        EXPECT_FLOAT_EQ(j.thigh[1], plain.thigh[1]);
    }
}

INSTANTIATE_TEST_SUITE_P(Poles, PoleDancePoseTest,
                         testing::Values(PoleCase{"app/pole-dance.json", 1}, PoleCase{"rides/pole-course.json", 0}));
