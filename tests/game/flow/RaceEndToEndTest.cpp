// Whole races on the race fixture: three computer racers and the autoplayed player, from the search to
// the last racer's result, with the real physics, markers, lap rules and finish sequence.
#include <map>

#include "RaceTestSupport.h"
#include "app/Autoplay.h"

class RaceEndToEndTest : public RaceTest {
protected:
    struct Lap {
        int racer, lap;
        size_t finishedBefore, finishedAfter;
    };
    std::vector<Lap> laps;
    std::vector<int> results;  // ranks of GameFinishedEvent
    Autoplay* pilot = nullptr;

    void Race(bool classic) {
        FirebaseController::ClassicModeOn = classic;
        LoadFixture("race/scene.json");
        Frame();
        pilot = Autoplay::Install();
        ASSERT_TRUE(pilot);
        Flow()->LoadingFinished();
        Controller::LapFinishedEvent.Subscribe([this](Controller* c) {
            // Runs after the flow's own handler, which subscribed first.
            laps.push_back({c->playerID, c->GetLapCount(), 0, Flow()->finishedPlayers.size()});
        });
        GameManager::GameFinishedEvent.Subscribe([this](GameMode, int rank) { results.push_back(rank); });
        Flow()->StartSearching();
        Flow()->StartGame();
    }
    // Frames until every racer of the race has its result, at most two minutes of race.
    bool RunToTheEnd() {
        return RunUntil([&] { return results.size() == 1 && Flow()->finishedPlayers.size() == 4u; }, 60 * 120);
    }
};

TEST_F(RaceEndToEndTest, BattleRoyaleEliminatesOneRacerPerLapForThreeLaps) {
    Race(false);
    ASSERT_EQ(Flow()->activePlayerCount, 4);
    ASSERT_TRUE(RunToTheEnd()) << "finished " << Flow()->finishedPlayers.size();
    std::map<int, int> eliminated;  // lap → racers out at it
    size_t before = 0;
    for (const Lap& l : laps) {
        EXPECT_LE(l.lap, 3);
        if (l.finishedAfter > before) eliminated[l.lap] += static_cast<int>(l.finishedAfter - before);
        before = l.finishedAfter;
    }
    // Laps 1 and 2 each put one racer out; lap 3 the third one and the winner with it.
    EXPECT_EQ(eliminated, (std::map<int, int>{{1, 1}, {2, 1}, {3, 2}}));
    const auto& order = Flow()->finishedPlayers;
    int playerAt = 0;
    for (size_t i = 0; i < order.size(); ++i)
        if (!order[i]->isAIPlayer) playerAt = static_cast<int>(i);
    EXPECT_EQ(results[0], 4 - playerAt);
    EXPECT_GT(pilot->taps, 10);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Racer(i)->IsPlayerAlive());
}

TEST_F(RaceEndToEndTest, FixedLapsEndWhenEveryRacerHasRunThreeLaps) {
    Race(true);
    ASSERT_EQ(Flow()->activePlayerCount, 4);
    ASSERT_TRUE(RunToTheEnd()) << "finished " << Flow()->finishedPlayers.size();
    // Each racer finishes at its third lap, in the order of the list.
    std::vector<int> finishers;
    for (const Lap& l : laps)
        if (l.lap == 3) finishers.push_back(l.racer);
    std::vector<int> order;
    for (auto& f : Flow()->finishedPlayers) order.push_back(f->playerID);
    EXPECT_EQ(finishers, order);
    int playerAt = 0;
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == 0) playerAt = static_cast<int>(i);
    EXPECT_EQ(results[0], playerAt + 1);
    // The clock ran from GO to the player's third lap: three laps of this course, about 6 s each.
    EXPECT_GT(RecordManager::Instance().GetElapsedTime(), 15.0f);
    EXPECT_LT(RecordManager::Instance().GetElapsedTime(), 25.0f);
    EXPECT_FLOAT_EQ(RecordManager::Instance().GetRecords().GetBestTime(0), RecordManager::Instance().GetElapsedTime());
}
