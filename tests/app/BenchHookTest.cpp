#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "app/BenchHook.h"
#include "engine/core/Time.h"

namespace {

class BenchHookTest : public ::testing::Test {
protected:
    void TearDown() override { engine::Time::Reset(); }
    static BenchHook::Frame FrameOf(bool racing, double ms = 1.0) {
        return {BenchHook::Clock::now() - std::chrono::milliseconds(20), racing, ms, ms, ms, ms / 4};
    }
};

// The menus are not measured: counting starts at the first frame of racing, or once the warm-up
// time has passed without a race.
TEST_F(BenchHookTest, CountsFromTheRaceOrTheEndOfTheWarmUp) {
    struct Case {
        bool racing;
        float time;
        bool counts;
    } cases[] = {{false, 0.0f, false}, {false, 29.9f, false}, {false, 30.0f, true}, {true, 0.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.racing ? "racing" : "menus") + " at " + std::to_string(c.time) + " s");
        BenchHook bench(1);
        engine::Time::time = c.time;
        EXPECT_EQ(bench.AfterSwap(FrameOf(c.racing)), c.counts);
    }
}

TEST_F(BenchHookTest, StopsAfterTheFramesAskedForAndReportsThem) {
    BenchHook bench(3);
    EXPECT_FALSE(bench.AfterSwap(FrameOf(false)));
    EXPECT_FALSE(bench.AfterSwap(FrameOf(true)));
    // Once counting, a frame after the race (a finish screen) still counts.
    EXPECT_FALSE(bench.AfterSwap(FrameOf(false)));
    EXPECT_TRUE(bench.AfterSwap(FrameOf(true)));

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
    EXPECT_NE(out.find("bench: UI layout pass median 0.250 ms, p99 0.250 ms a frame"), std::string::npos) << out;
}

}  // namespace
