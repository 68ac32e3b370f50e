// The season bar as shipped (prefabs/ui/ProgressBar.json, 600 wide), on a canvas, stepped by frames.
#include <gtest/gtest.h>

#include <string>

#include "GameTestBase.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/Prefs.h"
#include "game/flow/GameManager.h"
#include "game/progress/SeasonProgress.h"
#include "game/ui/ProgressBarScript.h"

using GameUI::ProgressBarScript;

// Loads a scene with one bar and lets it start, so each test begins with a subscribed bar whose
// width is known. Changes that destroy or lay out segments are followed by a Frame before the
// segments are inspected.
class ProgressBarTest : public GameTestBase {
protected:
    ProgressBarScript* bar = nullptr;
    void SetUp() override {
        GameTestBase::SetUp();
        LoadFixture("ui/bar-scene.json");
        bar = engine::Engine::FindObjectOfType<ProgressBarScript>(true);
        ASSERT_NE(bar, nullptr);
        Frame();  // starts: the bar takes its width and subscribes
        // The expected sizes and positions in the tests below are worked out for this width, so a
        // different one stops here.
        ASSERT_FLOAT_EQ(bar->barWidth, 600);
    }
    // Live segment objects under a container, in order.
    static std::vector<engine::ui::Image*> Segments(const engine::Handle<engine::ui::RectTransform>& parent) {
        // Skips children already marked as destroyed, since a replaced segment may still be listed
        // under its parent.
        std::vector<engine::ui::Image*> out;
        for (engine::Object* c : parent->gameObject()->Children())
            if (!c->destroyed()) out.push_back(c->GetComponent<engine::ui::Image>());
        return out;
    }
};

// The table fits spacing = 90 / n and part = 450 / n + 15: for 5 stages that is 18 and 105. The
// inset is half of what the row leaves free, cut to an integer: for 3 stages the row is 3 * 165 +
// 2 * 30 = 555 wide, 45 remain, and 22.5 becomes 22.
TEST_F(ProgressBarTest, LayoutForTheStageCountKeepsTheOverflowOfLongSeasons) {
    struct Case {
        int n;
        float part, spacing;
        int inset;
    } cases[] = {
        {5, 105, 18, 1},    // (18 + 600 - 615) / 2 = 1.5
        {10, 60, 9, -40},   // the row is 681 wide: -40.5 truncates towards zero
        {3, 165, 30, 22},
        {1, 465, 90, 67},
    };
    for (const Case& c : cases) {
        // The same bar is reused for each count, so the segment count below also fails if old
        // segments stay behind.
        bar->SetStageCountInSeason(c.n);
        Frame();
        SCOPED_TRACE("n = " + std::to_string(c.n));
        EXPECT_FLOAT_EQ(bar->partWidth, c.part);
        EXPECT_FLOAT_EQ(bar->partSpacing, c.spacing);
        EXPECT_EQ(bar->emptyLayout->paddingLeft, c.inset);
        // Both containers need the same inset and spacing, or filled segments would not lie
        // exactly over the empty ones.
        EXPECT_EQ(bar->filledLayout->paddingLeft, c.inset);
        EXPECT_FLOAT_EQ(bar->emptyLayout->spacing, c.spacing);
        auto empty = Segments(bar->emptyBarParent);
        ASSERT_EQ(static_cast<int>(empty.size()), c.n);
        for (auto* img : empty) {
            EXPECT_EQ(img->sprite, "bar_segment");
            EXPECT_EQ(img->color, ProgressBarScript::EmptyColor);
            EXPECT_EQ(img->type, engine::ui::Image::Type::Filled);
            EXPECT_FLOAT_EQ(img->fillAmount, 1);
            EXPECT_FALSE(img->raycastTarget);
            EXPECT_FLOAT_EQ(img->GetComponent<engine::ui::RectTransform>()->sizeDelta.x, c.part);
        }
        EXPECT_EQ(empty[0]->gameObject()->name, "ProgressBarPart0");
    }
}

TEST_F(ProgressBarTest, CompletedStagesLieOverTheEmptyOnesAndSurviveANewStageCount) {
    bar->SetStageCountInSeason(3);
    bar->ShowCompletedStages(1);
    Frame();
    ASSERT_EQ(Segments(bar->emptyBarParent).size(), 3u);
    auto filled = Segments(bar->filledBarParent);
    ASSERT_EQ(filled.size(), 1u);
    EXPECT_EQ(filled[0]->color, ProgressBarScript::FilledColor);
    auto* firstEmpty = Segments(bar->emptyBarParent)[0];
    EXPECT_FLOAT_EQ(filled[0]->GetComponent<engine::ui::RectTransform>()->rect().x,
                    firstEmpty->GetComponent<engine::ui::RectTransform>()->rect().x);

    // The same count changes nothing: not one segment is made again.
    engine::Handle<engine::ui::Image> kept(filled[0]);
    bar->SetStageCountInSeason(3);
    Frame();
    EXPECT_TRUE(kept);
    // A new count relays the bar and keeps the number of filled segments.
    bar->ShowCompletedStages(2);
    bar->SetStageCountInSeason(5);
    Frame();
    EXPECT_EQ(Segments(bar->emptyBarParent).size(), 5u);
    EXPECT_EQ(Segments(bar->filledBarParent).size(), 2u);
    EXPECT_EQ(bar->filledParts.size(), 2u);

    // A season of no stages would divide by zero: refused, the bar stays.
    engine::LogCapture log;
    bar->SetStageCountInSeason(0);
    EXPECT_EQ(bar->stageCount, 5);
    EXPECT_TRUE(log.Contains("a season of 0 stages"));
}

// The fill takes 1 / barFillSpeed seconds, so a speed of 2 gives 0.5 s, or 30 frames. The two
// extra frames allowed below leave room for rounding in the summed frame times.
TEST_F(ProgressBarTest, AWonStageFillsAlongTheCurveAndEndsOnce) {
    bar->SetStageCountInSeason(5);
    bar->barFillSpeed = 2;  // half a second
    int completed = 0;
    bar->onFillAnimCompleted = [&] { ++completed; };
    bar->IncreaseCompletedStageCount();
    ASSERT_TRUE(bar->FillAnimRunning());
    // The newly won segment is appended last and starts empty, and the animation then fills it.
    engine::Handle<engine::ui::Image> seg(bar->filledParts.back().Get());
    EXPECT_FLOAT_EQ(seg->fillAmount, 0);
    float last = 0;
    int frames = 0;
    // The frame cap keeps a fill that never ends from hanging the test.
    while (bar->FillAnimRunning() && frames < 120) {
        Frame();
        ++frames;
        EXPECT_GE(seg->fillAmount, last);
        last = seg->fillAmount;
    }
    // 0.5 s at 60 frames a second: the flag holds for the whole half second, and the last step reads the
    // curve at 1.
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 32);
    EXPECT_FLOAT_EQ(seg->fillAmount, bar->EvaluateFillCurve(1));
    EXPECT_FLOAT_EQ(seg->fillAmount, 1);
    EXPECT_EQ(completed, 1);
    // Another half second, long enough for a second completion call to show up.
    Frame(30);
    EXPECT_EQ(completed, 1);
}

// RebuildBar lowers the running flag and removes the filled segments at once, but the completion
// callback is still owed to whoever waits for it. Unlike a new stage count, it does not put the
// filled segments back.
TEST_F(ProgressBarTest, ARebuildStopsTheFillButItsEndStillRuns) {
    bar->SetStageCountInSeason(5);
    int completed = 0;
    bar->onFillAnimCompleted = [&] { ++completed; };
    bar->IncreaseCompletedStageCount();
    Frame(10);
    bar->RebuildBar();
    EXPECT_FALSE(bar->FillAnimRunning());
    EXPECT_TRUE(bar->filledParts.empty());
    // With the 10 frames before the rebuild this makes 80, past the 60 a full one-second fill
    // needs.
    Frame(70);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(Segments(bar->filledBarParent).empty());
}

// The first fill runs over frames 0 to 60 and the second over 30 to 90. At frame 70 the end of the
// first must not have cleared the flag or stopped the second, which is about two thirds through
// its time.
TEST_F(ProgressBarTest, AnEarlierFillEndingDoesNotCutALaterOneShort) {
    bar->SetStageCountInSeason(5);
    bar->IncreaseCompletedStageCount();  // one second
    Frame(30);
    bar->IncreaseCompletedStageCount();
    engine::Handle<engine::ui::Image> second(bar->filledParts.back().Get());
    Frame(40);  // the first has ended
    EXPECT_TRUE(bar->FillAnimRunning());
    EXPECT_LT(second->fillAmount, 1);
    // About 20 more frames are needed; 60 is the upper bound.
    ASSERT_TRUE(RunUntil([&] { return !bar->FillAnimRunning(); }, 60));
    EXPECT_FLOAT_EQ(second->fillAmount, 1);
}

TEST_F(ProgressBarTest, MarkerSitsAtTheBarsLeftEndOrHalfAGapAfterTheLastFilledSegment) {
    bar->SetStageCountInSeason(5);
    Frame();
    engine::Vector2 p = bar->GetCurrentBarPosition();
    // -300 is the left end of a bar 600 wide around its centre, and 100 units of the bar make one
    // unit of the result: -299 gives -2.99. With nothing filled, no half gap is added.
    EXPECT_NEAR(p.x, (-300 + 1) / 100.0f, 1e-4);
    EXPECT_FLOAT_EQ(p.y, 0);
    bar->ShowCompletedStages(2);
    p = bar->GetCurrentBarPosition();  // laid out inside the call, before any layout pass
    // -300 + inset 1 + two segments of 105 and one gap of 18, then half a gap of 18.
    EXPECT_NEAR(p.x, (-300 + 1 + 2 * 105 + 18 + 9) / 100.0f, 1e-4);
    EXPECT_NEAR(p.y, 0, 1e-4);
}

TEST_F(ProgressBarTest, FollowsTheSeasonEventsUntilDestroyed) {
    // The saved season and stage are set before the event, because the bar reads its progress when
    // loading finishes: stage 1 gives one filled segment.
    engine::Prefs::SetInt("CurrentSeason", 1);
    engine::Prefs::SetInt("CurrentStage", 1);
    SeasonProgress& season = SeasonProgress::Instance();
    GameManager::LoadingFinishedEvent.Invoke();
    EXPECT_EQ(bar->stageCount, season.GetSeasonWinCount());
    EXPECT_EQ(bar->filledParts.size(), 1u);
    EXPECT_EQ(bar->currentLevelText->text, "1");
    EXPECT_EQ(bar->nextLevelText->text, "2");

    // A stage change adds one animated segment to the one already there.
    season.StageChanged.Invoke(2);
    EXPECT_TRUE(bar->FillAnimRunning());
    EXPECT_EQ(bar->filledParts.size(), 2u);
    // A reset stops the running fill and empties the bar at once, without an animation.
    season.StageReset.Invoke(1);
    EXPECT_FALSE(bar->FillAnimRunning());
    EXPECT_TRUE(bar->filledParts.empty());

    // Compared with the count before, not with zero, so that other subscribers to this event do
    // not matter. For the three events below, none may be left.
    const size_t before = season.StageChanged.Count();
    engine::Engine::Destroy(bar->gameObject());
    Frame();
    EXPECT_EQ(season.StageChanged.Count(), before - 1);
    EXPECT_FALSE(GameManager::LoadingFinishedEvent.HasSubscribers());
    EXPECT_FALSE(season.SeasonChanged.HasSubscribers());
    EXPECT_FALSE(season.StageReset.HasSubscribers());
    season.StageChanged.Invoke(1);  // nothing left to reach
}
