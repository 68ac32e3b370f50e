#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "app/BenchHook.h"
#include "engine/core/Time.h"

namespace {

class BenchHookTest : public ::testing::Test {
protected:
    void TearDown() override { engine::Time::Reset(); }
    static BenchHook::Frame FrameOf(int figures, double ms = 1.0) {
        return {BenchHook::Clock::now() - std::chrono::milliseconds(20), figures, ms, ms, ms};
    }
};

// The loading screen is not measured: counting starts at the first frame with a racer on it, or
// once the warm-up time has passed without one.
TEST_F(BenchHookTest, CountsFromTheFirstRacerOrTheEndOfTheWarmUp) {
    struct Case {
        int figures;
        float time;
        bool counts;
    } cases[] = {{0, 0.0f, false}, {0, 29.9f, false}, {0, 30.0f, true}, {1, 0.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.figures) + " figures at " + std::to_string(c.time) + " s");
        BenchHook bench(1);
        engine::Time::time = c.time;
        EXPECT_EQ(bench.AfterSwap(FrameOf(c.figures)), c.counts);
    }
}

TEST_F(BenchHookTest, StopsAfterTheFramesAskedForAndReportsThem) {
    BenchHook bench(3);
    EXPECT_FALSE(bench.AfterSwap(FrameOf(0)));
    EXPECT_FALSE(bench.AfterSwap(FrameOf(2)));
    // Once counting, a frame without racers (a finish screen) still counts.
    EXPECT_FALSE(bench.AfterSwap(FrameOf(0)));
    EXPECT_TRUE(bench.AfterSwap(FrameOf(2)));

    testing::internal::CaptureStdout();
    bench.Report(640, 360, engine::render::RenderStats{.drawCalls = 7, .meshInstances = 5, .triangles = 99});
    const std::string out = testing::internal::GetCapturedStdout();
    std::smatch m;
    static const std::regex frames(
        R"(bench: 3 frames at 640x360: frame median (\d+\.\d\d) ms, p99 (\d+\.\d\d) ms; drawing (\d+\.\d)% of the frame)");
    ASSERT_TRUE(std::regex_search(out, m, frames)) << out;
    EXPECT_GE(std::stod(m[1]), 20.0);
    EXPECT_GE(std::stod(m[2]), std::stod(m[1]));
    // Scene, render and swap took 3 ms of frames of at least 20 ms.
    EXPECT_GT(std::stod(m[3]), 0.0);
    EXPECT_LE(std::stod(m[3]), 15.0);
    EXPECT_NE(out.find("bench: medians scene 1.00 ms, render 1.00 ms, swap 1.00 ms; last frame 5 meshes and figure "
                       "parts, 99 triangles, 7 draw calls, shadows off"),
              std::string::npos)
        << out;
}

}  // namespace
