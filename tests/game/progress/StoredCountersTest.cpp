// Stored counters at the ends of the int range, kept in a real preferences file: additions stop at
// INT_MAX instead of wrapping, values below a counter's floor are repaired with a log line, and what
// is stored reads back the same after a relaunch.
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "game/flow/BasicCoroutineHandler.h"
#include "game/flow/FlowTestSupport.h"
#include "game/progress/PlayerData.h"
#include "game/progress/SeasonProgress.h"

using engine::Prefs;

// Unlike the other progress tests, these keep preferences in a file of their own, so a value can
// be read back from disk and not just from memory.
class StoredCountersTest : public FlowTest {
protected:
    void SetUp() override {
        // A test that calls SetUp again still has the last case's file open; it is closed before
        // its directory is replaced.
        Prefs::Close();
        FlowTest::SetUp();
        dir = std::make_unique<testsupport::TempDir>("counters");
        Prefs::Open(File());
        ASSERT_TRUE(Prefs::IsOpen());
        progress().SeasonChanged.Clear();
        progress().SeasonChanged.Subscribe([this](int s) { seasonChanged.push_back(s); });
        // The vector belongs to the fixture and survives a repeated SetUp, so it is emptied for
        // each case.
        seasonChanged.clear();
        engine::Engine::CreateObject("runner")->AddComponent<BasicCoroutineHandler>();
        FirebaseController::MapIDList = "1,2,3";
        gm = NewManager();
        gm->levels = Levels(3);
        Frame();
    }
    void TearDown() override {
        progress().SeasonChanged.Clear();
        // The file is closed first, because dir.reset() gives up the directory it lies in.
        Prefs::Close();
        FlowTest::TearDown();
        dir.reset();
    }
    std::filesystem::path File() const { return dir->path / "prefs.sqlite3"; }
    // Only the preferences are closed and opened again; the manager and the singletons live on. A
    // test that needs a fresh manager has to create one.
    void Relaunch() {
        Prefs::Close();
        Prefs::Open(File());
    }
    static SeasonProgress& progress() { return SeasonProgress::Instance(); }

    std::unique_ptr<testsupport::TempDir> dir;
    GameManager* gm = nullptr;
    std::vector<int> seasonChanged;
};

TEST_F(StoredCountersTest, WinsStopAtTheTopOfSeasonsAndStages) {
    struct Case {
        int season, stage;
        SeasonResult result;
        int endSeason, endStage;
    };
    // At INT_MAX the season is still completed and the stage returns to 0, but the number stays
    // where it is. Stage INT_MAX must not wrap to a negative number when the win adds one: it
    // counts as past the two stages of season 2, which leads to season 3, stage 0.
    const Case cases[] = {
        {INT_MAX, 2, SeasonResult::SeasonCompleted, INT_MAX, 0},
        {INT_MAX - 1, 2, SeasonResult::SeasonCompleted, INT_MAX, 0},
        {2, INT_MAX, SeasonResult::SeasonCompleted, 3, 0},
        {3, 0, SeasonResult::LevelCompleted, 3, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        // Loading runs before the values are set, since it would settle stage INT_MAX by itself
        // before the race.
        gm->LoadingFinished();
        progress().SetCurrentSeason(c.season);
        progress().SetCurrentStage(c.stage);
        GameManager::GameFinishedEvent.Invoke(GameMode::battleRoyale, 1);
        EXPECT_EQ(progress().lastResult, c.result) << c.season << "/" << c.stage;
        gm->SetUserActionOnFinish(UserAction::Exit);
        Frame();
        Relaunch();
        EXPECT_EQ(Prefs::GetInt("CurrentSeason"), c.endSeason) << c.season << "/" << c.stage;
        EXPECT_EQ(Prefs::GetInt("CurrentStage"), c.endStage) << c.season << "/" << c.stage;
    }
}

TEST_F(StoredCountersTest, LoadingRepairsSeasonsAndStagesAndWalksTheMapListOnce) {
    struct Case {
        int season, stage;
        int endSeason, endStage;
        std::vector<int> seasonChanged;
        std::string warning;    // empty: no warning
        std::string completed;  // maps marked by the one-time migration
    };
    // Each finished season marks one map, up to the three in the list: season 3 marks maps 0 and
    // 1, while season INT_MAX stops after three. A season repaired to 1 has none behind it and
    // marks nothing. With season INT_MAX and stage 5 the surplus is 5 - 3 = 2, and the event
    // repeats the same season number.
    const Case cases[] = {
        {INT_MIN, 0, 1, 0, {}, "stored season -2147483648 is below 1; set to 1", ""},
        {0, 0, 1, 0, {}, "stored season 0 is below 1; set to 1", ""},
        {INT_MAX, 5, INT_MAX, 2, {INT_MAX}, "", "_0_1_2"},
        {4, INT_MIN, 4, 0, {}, "stored stage -2147483648 is negative; set to 0", "_0_1_2"},
        {3, 1, 3, 1, {}, "", "_0_1"},
    };
    for (const Case& c : cases) {
        SetUp();
        Prefs::SetInt("CurrentSeason", c.season);
        Prefs::SetInt("CurrentStage", c.stage);
        Relaunch();
        engine::LogCapture log;
        gm->LoadingFinished();
        // A case damages either the season or the stage, so one warning is the most it may log.
        EXPECT_EQ(log.Count("stored season") + log.Count("stored stage"), c.warning.empty() ? 0 : 1)
            << c.season << "/" << c.stage;
        if (!c.warning.empty()) {
            EXPECT_TRUE(log.Contains(c.warning)) << c.season << "/" << c.stage;
        }
        EXPECT_EQ(seasonChanged, c.seasonChanged) << c.season << "/" << c.stage;
        EXPECT_EQ(PlayerData::GetCompletedMapIDsText(), c.completed) << c.season << "/" << c.stage;
        Relaunch();
        EXPECT_EQ(Prefs::GetInt("CurrentSeason"), c.endSeason) << c.season << "/" << c.stage;
        EXPECT_EQ(Prefs::GetInt("CurrentStage"), c.endStage) << c.season << "/" << c.stage;
    }
}

TEST_F(StoredCountersTest, GoldStopsAtTheTopAndNeverStartsBelowZero) {
    struct Case {
        int stored, settingsRewards;
        int gold;
        bool warns;
    };
    // Each settings reward is 500 gold: 100 + 2 * 500 = 1100. A negative store is first raised to
    // 0, so INT_MIN with one reward ends at 500 and not at a sum with the old value.
    const Case cases[] = {
        {INT_MAX - 100, 1, INT_MAX, false},
        {INT_MAX, 2, INT_MAX, false},
        {-50, 0, 0, true},
        {INT_MIN, 1, 500, true},
        {100, 2, 1100, false},
    };
    for (const Case& c : cases) {
        SetUp();
        Prefs::SetInt("PlayerGoldCount", c.stored);
        // A relaunch: a new manager reads the stored gold.
        engine::Engine::Reset();
        Relaunch();
        // The capture opens before the manager is created, because the manager reads and repairs
        // the gold as it comes up.
        engine::LogCapture log;
        GameManager* fresh = NewManager();
        for (int i = 0; i < c.settingsRewards; ++i) fresh->AddGoldForSettings();
        EXPECT_EQ(fresh->GoldCount(), c.gold) << c.stored;
        EXPECT_EQ(log.Contains("stored gold " + std::to_string(c.stored) + " is negative; set to 0"), c.warns)
            << c.stored;
        Relaunch();
        // For the case of -50 without rewards this shows that the repair itself is written, not
        // only held in the manager.
        EXPECT_EQ(Prefs::GetInt("PlayerGoldCount"), c.gold) << c.stored;
    }
}

TEST_F(StoredCountersTest, GameCountStopsAtTheTopAndNeverReadsBelowZero) {
    struct Case {
        int stored, games;
        int count;
        bool warns;
    };
    // INT_MAX - 1 with three games reaches the top on the first, and the other two change nothing.
    // With no games at all, reading -3 is enough to repair it.
    const Case cases[] = {
        {INT_MAX, 1, INT_MAX, false},
        {INT_MAX - 1, 3, INT_MAX, false},
        {-3, 0, 0, true},
        {INT_MIN, 1, 1, true},
        {4, 2, 6, false},
    };
    for (const Case& c : cases) {
        SetUp();
        Prefs::SetInt("GameCount", c.stored);
        Relaunch();
        engine::LogCapture log;
        for (int i = 0; i < c.games; ++i) PlayerData::AddGame();
        EXPECT_EQ(PlayerData::GetGameCount(), c.count) << c.stored;
        // Adding and reading both look at the count, yet one warning is expected: the first access
        // stores the repaired value, so the next finds nothing wrong.
        EXPECT_EQ(log.Count("stored game count"), c.warns ? 1 : 0) << c.stored;
        Relaunch();
        EXPECT_EQ(Prefs::GetInt("GameCount"), c.count) << c.stored;
    }
}
