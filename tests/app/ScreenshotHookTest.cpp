#include <gtest/gtest.h>

#include <string>

#include "app/ScreenshotHook.h"
#include "engine/core/Time.h"

namespace {

class ScreenshotHookTest : public ::testing::Test {
protected:
    void TearDown() override { engine::Time::Reset(); }
};

// A run that ends before the moment asked for fails, and says so, so that a script waiting for the
// picture does not go on without it. Without --screenshot the hook neither captures nor fails.
TEST_F(ScreenshotHookTest, ARunEndingBeforeTheMomentFailsWithoutCapturing) {
    ScreenshotHook shot({{"never/written.png", 12.0f}});
    engine::Time::time = 11.99f;
    EXPECT_FALSE(shot.AfterFrame(640, 360));
    testing::internal::CaptureStderr();
    EXPECT_EQ(shot.Finish(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "leapway: the run ended before game time 12 s; no screenshot never/written.png taken\n");

    ScreenshotHook none({});
    engine::Time::time = 100.0f;
    EXPECT_FALSE(none.AfterFrame(640, 360));
    EXPECT_EQ(none.Finish(), 0);
}

}  // namespace
