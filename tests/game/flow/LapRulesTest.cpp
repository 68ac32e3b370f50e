// The lap rules and the finish sequence with the real racers of the race scene: laps are scripted
// right after GO (the racers have only just started running), the rules and routines are real.
#include <algorithm>

#include "RaceTestSupport.h"
#include "engine/anim/Animator.h"
#include "game/flow/Level.h"
#include "game/progress/AILevels.h"
#include "game/racers/AIPlayerNew.h"

namespace {
struct Finish {
    GameMode mode;
    int rank;
    float at;
};
}  // namespace

class LapRulesTest : public RaceTest {
protected:
    std::vector<Finish> finishes;

    // A race of n racers in the given mode, run up to GO.
    void StartRace(GameMode mode, int racers) {
        LoadFixture("race/scene.json");
        Frame();
        GameManager* gm = Flow();
        gm->InitGame();
        gm->gameMode = mode;
        gm->lapCount = 3;
        gm->activePlayerCount = racers;
        GameManager::GameFinishedEvent.Subscribe(
            [this](GameMode m, int rank) { finishes.push_back({m, rank, engine::Time::time}); });
        bool started = false;
        GameManager::GameStartedEvent.Subscribe([&started](Level*) { started = true; });
        gm->StartGame();
        ASSERT_TRUE(RunUntil([&] { return started; }, 400));
        Frame();
        // A loser's cry sets the cry type; -1 marks a racer that never cried.
        for (int i = 0; i < racers; ++i) Racer(i)->GetCurrentAnim()->SetFloat("CryType", -1);
    }
    static std::vector<int> Finished() {
        std::vector<int> out;
        for (auto& f : Flow()->finishedPlayers) out.push_back(f->playerID);
        return out;
    }
    static bool Cried(int i) { return Racer(i)->GetCurrentAnim()->GetFloat("CryType") >= 0; }
};

// Racer 0 is the player, 1 and 2 computer racers; every order in which the three finish.
TEST_F(LapRulesTest, FixedLapsRankByFinishingOrderAndTheFirstFinisherWins) {
    std::vector<int> order = {0, 1, 2};
    do {
        SetUp();
        finishes.clear();
        StartRace(GameMode::fixedLap, 3);
        for (int lap = 1; lap <= 3; ++lap)
            for (int r : order) Racer(r)->OnLapFinished(nullptr);
        const int rank = static_cast<int>(std::find(order.begin(), order.end(), 0) - order.begin()) + 1;
        const float finishedAt = engine::Time::time;
        EXPECT_EQ(Finished(), order);
        EXPECT_TRUE(Flow()->raceDecided);
        Frame(60 * 4);
        ASSERT_EQ(finishes.size(), 1u) << "order " << order[0] << order[1] << order[2];
        EXPECT_EQ(finishes[0].mode, GameMode::fixedLap);
        EXPECT_EQ(finishes[0].rank, rank);
        // A win is celebrated for 2.5 s after landing; a loss ends at once.
        const float after = finishes[0].at - finishedAt;
        if (rank == 1) {
            EXPECT_NEAR(after, 2.5f, 0.06f);
        } else {
            EXPECT_LT(after, 0.05f);
        }
        // The first computer finisher wins only when it is first overall; every later one cries.
        for (int i = 0; i < 3; ++i) {
            if (order[i] == 0) continue;
            EXPECT_EQ(Cried(order[i]), i != 0) << "racer " << order[i] << " finished " << i + 1;
            EXPECT_FALSE(Racer(order[i])->IsPlayerAlive());
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

// order[0] leads every lap, order[2] is last: the last is eliminated after lap 1, the second after lap 2.
TEST_F(LapRulesTest, BattleRoyaleEliminatesTheLastRacerOfEachLap) {
    std::vector<int> order = {0, 1, 2};
    do {
        SetUp();
        finishes.clear();
        StartRace(GameMode::battleRoyale, 3);
        const int rank = static_cast<int>(std::find(order.begin(), order.end(), 0) - order.begin()) + 1;
        // Lap 1: the leader's lap changes nothing, the second one's eliminates the last.
        Racer(order[0])->OnLapFinished(nullptr);
        EXPECT_TRUE(Flow()->finishedPlayers.empty());
        Racer(order[1])->OnLapFinished(nullptr);
        EXPECT_EQ(Finished(), std::vector<int>{order[2]});
        EXPECT_FALSE(Racer(order[2])->IsPlayerAlive());
        if (order[2] != 0) {
            EXPECT_EQ(Racer(order[2])->GetPlayerRank(), 3);  // a computer racer takes its place
        }
        // Lap 2 (n - 1 laps): the leader's lap ends the race.
        Racer(order[0])->OnLapFinished(nullptr);
        EXPECT_EQ(Finished(), (std::vector<int>{order[2], order[1], order[0]}));
        EXPECT_FALSE(Racer(order[1])->IsPlayerAlive());
        Frame(60 * 4);
        ASSERT_EQ(finishes.size(), 1u) << "order " << order[0] << order[1] << order[2];
        EXPECT_EQ(finishes[0].mode, GameMode::battleRoyale);
        EXPECT_EQ(finishes[0].rank, rank);
        // A computer winner slows down and never cries.
        if (order[0] != 0) {
            EXPECT_FALSE(Cried(order[0]));
        }
        // The clock stopped at the player's result; only a win stores a time.
        EXPECT_FALSE(RecordManager::Instance().isRunning);
        EXPECT_EQ(engine::Prefs::HasKey("MyRecords"), rank == 1);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(LapRulesTest, OneRacerBattleRoyaleEliminatesItselfAndReportsRankOne) {
    StartRace(GameMode::battleRoyale, 1);
    Racer(0)->OnLapFinished(nullptr);
    EXPECT_FALSE(Racer(0)->IsPlayerAlive());
    EXPECT_EQ(Finished(), std::vector<int>{0});
    Frame(10);
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0].rank, 1);
}

TEST_F(LapRulesTest, FinishWaitsForTheLandingButAtMostFiveSeconds) {
    struct Case {
        bool win;
        float landAfter;  // seconds; below 0: never
        float finishAfter;
    } cases[] = {{true, 1.0f, 3.5f}, {false, 1.0f, 1.0f}, {true, -1, 7.5f}, {false, -1, 5.0f}};
    for (const Case& c : cases) {
        SetUp();
        finishes.clear();
        StartRace(GameMode::fixedLap, 3);
        Controller* player = Racer(0);
        // Off the racing motor, so only the test moves its state: in the air, as over a pit.
        player->isGamePlaying = false;
        player->UpdateState(PlayerState::OnAir);
        const float t0 = engine::Time::time;
        engine::LogCapture log;
        Flow()->FinishSequence(player, c.win, c.win ? 1 : 2);
        EXPECT_FALSE(player->GetInteractionState());
        for (int f = 0; f < 60 * 9 && finishes.empty(); ++f) {
            if (c.landAfter >= 0 && engine::Time::time - t0 >= c.landAfter) player->UpdateState(PlayerState::OnGround);
            Frame();
        }
        ASSERT_EQ(finishes.size(), 1u) << c.win << " " << c.landAfter;
        EXPECT_NEAR(finishes[0].at - t0, c.finishAfter, 0.05f) << c.win << " " << c.landAfter;
        EXPECT_EQ(log.Contains("did not land within 5 s"), c.landAfter < 0);
    }
}

TEST_F(LapRulesTest, ComputerRacersDrawTheirDifficultyAroundTheOpponentLevel) {
    struct Case {
        int level, lo, hi;
    } cases[] = {{10, 8, 14}, {50, 40, 54}, {90, 72, 94}};
    for (const Case& c : cases) {
        SetUp();
        engine::Prefs::SetInt("CurrentAILevel", c.level);
        LoadFixture("race/scene.json");
        Frame();
        GameManager* gm = Flow();
        gm->InitGame();
        gm->activePlayerCount = 4;
        // The draws clamp to the range: its two ends, then one from the generator.
        engine::Random::ScriptInts({-1000, 1000, -1000});
        gm->SpawnLevel();
        std::vector<float> drawn;
        for (int i = 1; i < 5; ++i) drawn.push_back(Racer(i)->GetComponent<AIPlayerNew>()->hardnessLevel);
        EXPECT_EQ(drawn[0], c.lo);
        EXPECT_EQ(drawn[1], c.hi);
        EXPECT_EQ(drawn[2], c.lo);
        EXPECT_GE(drawn[3], c.lo);
        EXPECT_LE(drawn[3], c.hi);
        // Every racer, taking part or not, stands at the level's one start facing its direction.
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR((Racer(i)->transform().position() - gm->currentLevel->GetStartPosition()).magnitude(), 0, 1e-4f);
            EXPECT_EQ(Racer(i)->GetMoveDirection(), gm->currentLevel->startDirection);
            EXPECT_EQ(Racer(i)->PlayerIsActive(), i < 4);
        }
    }
}
