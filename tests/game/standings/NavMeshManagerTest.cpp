#include <string>
#include <vector>

#include "StandingsTestSupport.h"
#include "game/flow/Level.h"
#include "game/standings/RankingManager.h"
#include "game/standings/NavMeshManager.h"

using engine::Vector3;

namespace {

class NavMeshManagerTest : public StandingsTest {
protected:
    void SetUp() override {
        StandingsTest::SetUp();
        auto roots = LoadFixture("standings/race_level.json");
        ASSERT_EQ(roots.size(), 1u);
        nav = roots[0]->GetComponent<NavMeshManager>();
        ASSERT_NE(nav, nullptr);
        finish = roots[0]->FindChild("FinishPosition")->transform().position();
    }
    // What the level does when it starts: the racers taking part, and the finish.
    void Init() { nav->InitNavNesh(gm->GetActivePlayers(), finish); }
    // One whole pass, asked for as the level does each frame; returns the frames it took.
    int Pass() {
        nav->UpdateRanks();
        int frames = 0;
        while (!nav->lastUpdateFinished && frames < 100) {
            Frame();
            ++frames;
            if (!nav->lastUpdateFinished) nav->UpdateRanks();
        }
        return frames;
    }
    std::vector<std::string> Order() const {
        std::vector<std::string> out;
        for (const RankData& r : nav->ranks) out.push_back(r.playerMotor->playerName);
        return out;
    }
    static std::vector<int> RanksOf(std::initializer_list<Controller*> racers) {
        std::vector<int> out;
        for (Controller* c : racers) out.push_back(c->playerRank);
        return out;
    }

    NavMeshManager* nav = nullptr;
    Vector3 finish;
};

using Names = std::vector<std::string>;

}  // namespace

// Fixture course (x from 100): floor y 1 to x 120, climb to y 9, upper floor back to the finish at x 100; 48 long.
TEST_F(NavMeshManagerTest, RanksByLapsThenRouteDistanceOneFramePerRacer) {
    Controller* a = Racer("A", {105, 1, 0});
    Controller* b = Racer("B", {115, 1, 0});
    Controller* c = Racer("C", {110, 9, 0});
    Controller* d = Racer("D", {118, 1, 0}, 1);  // a lap ahead, but further from the finish than C
    Init();
    ASSERT_EQ(Order(), (Names{"A", "B", "C", "D"}));

    nav->UpdateRanks();
    EXPECT_FALSE(nav->lastUpdateFinished);
    Frame(3);
    EXPECT_FALSE(nav->lastUpdateFinished) << "one frame per measured racer";
    EXPECT_EQ(RanksOf({a, b, c, d}), (std::vector<int>{0, 0, 0, 0}));
    Frame();
    ASSERT_TRUE(nav->lastUpdateFinished);

    EXPECT_EQ(Order(), (Names{"D", "C", "B", "A"}));
    EXPECT_EQ(RanksOf({a, b, c, d}), (std::vector<int>{4, 3, 2, 1}));
    const float expected[] = {30, 10, 33, 43};  // D, C, B, A
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(nav->ranks[i].distance, expected[i], 1e-3f) << Order()[i];
    EXPECT_EQ(nav->ranks[0].lapCount, 1);
    // Each racer keeps the corners of its own path, from its place on the route to the finish.
    ASSERT_EQ(b->path.size(), 4u);
    EXPECT_NEAR(b->path.front().x, 115, 1e-4f);
    EXPECT_NEAR(b->path.back().y, 9, 1e-4f);

    // Over a lap the distance falls steadily; the teleport back to the start brings it back to full
    // with one lap more, which ranks first against a racer near the finish on the lower lap.
    float last = 1e9f;
    for (Vector3 at : {Vector3{101, 1, 0}, {119, 1.2f, 0}, {120, 6, 0}, {112, 9, 0}, {100.5f, 9, 0}}) {
        a->transform().SetPosition(at);
        Pass();
        const float now = nav->ranks[static_cast<size_t>(a->playerRank - 1)].distance;
        EXPECT_LT(now, last) << at.x << "," << at.y;
        last = now;
    }
    a->transform().SetPosition({100, 1, 0});
    a->lapCount = 2;
    Pass();
    EXPECT_EQ(a->playerRank, 1);
    EXPECT_NEAR(nav->ranks[0].distance, 48, 1e-3f);
    EXPECT_EQ(nav->ranks[0].lapCount, 2);
}

TEST_F(NavMeshManagerTest, EqualEntriesKeepTheOrderOfThePreviousPass) {
    Controller* a = Racer("A", {110, 1, 0});
    Controller* b = Racer("B", {110, 1, 0});
    Init();
    Pass();
    EXPECT_EQ(Order(), (Names{"A", "B"})) << "first pass: the racers' list order";

    b->transform().SetPosition({112, 1, 0});
    Pass();
    EXPECT_EQ(Order(), (Names{"B", "A"}));

    a->transform().SetPosition({114, 1, 0});
    b->transform().SetPosition({114, 1, 0});
    Pass();
    EXPECT_EQ(Order(), (Names{"B", "A"})) << "a tie keeps B ahead although A is first in the list";
    EXPECT_EQ(RanksOf({a, b}), (std::vector<int>{2, 1}));
}

TEST_F(NavMeshManagerTest, AnOffRouteRacerEndsMeasurementButTheFieldIsStillNumbered) {
    engine::Object* panel = LoadFixture("standings/panel.json")[0];
    auto* ranking = panel->GetComponent<RankingManager>();
    Controller* a = Racer("A", {105, 1, 0});
    Controller* b = Racer("B", {110, 1, 0});
    Controller* c = Racer("C", {115, 1, 0});
    Init();
    Pass();
    ASSERT_EQ(Order(), (Names{"C", "B", "A"}));

    // A is in the air above the floor: nobody is measured, yet everyone is renumbered from the old
    // values and the panel redrawn, all inside the call.
    a->transform().SetPosition({110, 5, 0});
    b->transform().SetPosition({119, 1, 0});
    a->playerRank = b->playerRank = c->playerRank = 0;
    ranking->rankedRacers.clear();
    nav->UpdateRanks();
    EXPECT_TRUE(nav->lastUpdateFinished);
    EXPECT_EQ(Order(), (Names{"C", "B", "A"}));
    EXPECT_EQ(RanksOf({a, b, c}), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(ranking->rankedRacers.size(), 3u);
    EXPECT_EQ(ranking->rankItems[0]->playerName->text, "1. C");

    // Off the route in the middle of the list: the racers before it are measured, those after are not.
    a->transform().SetPosition({104, 1, 0});
    b->transform().SetPosition({110, 5, 0});
    c->transform().SetPosition({101, 1, 0});
    Pass();
    EXPECT_EQ(Order(), (Names{"C", "B", "A"}));
    EXPECT_NEAR(nav->ranks[2].distance, 44, 1e-3f) << "A measured at its new place";
    EXPECT_NEAR(nav->ranks[1].distance, 38, 1e-3f) << "B keeps its last distance";
    EXPECT_NEAR(nav->ranks[0].distance, 33, 1e-3f) << "C, after B in the list, keeps its last distance too";
}

TEST_F(NavMeshManagerTest, APassOlderThanTheTimeoutIsAbandonedAndStartedAgain) {
    Controller* a = Racer("A", {105, 1, 0});
    Controller* b = Racer("B", {110, 1, 0});
    Init();
    engine::Time::time = 0;
    nav->UpdateRanks();
    Frame();  // A measured, B asked for
    ASSERT_FALSE(nav->lastUpdateFinished);
    ASSERT_FALSE(a->path.empty());
    ASSERT_TRUE(b->path.empty());

    engine::Time::time = 0.4f;  // exactly the timeout: the pass carries on
    nav->UpdateRanks();
    EXPECT_FLOAT_EQ(nav->passStartTime, 0);
    engine::Time::time = 0.41f;  // older: stopped where it stood, nothing sorted or ranked, started again
    nav->UpdateRanks();
    EXPECT_FLOAT_EQ(nav->passStartTime, 0.41f);
    EXPECT_FALSE(nav->lastUpdateFinished);
    EXPECT_TRUE(b->path.empty());
    EXPECT_EQ(RanksOf({a, b}), (std::vector<int>{0, 0}));

    // The new pass starts again from the first racer and, left alone, completes.
    a->path.clear();
    Frame();
    EXPECT_FALSE(a->path.empty());
    Frame();
    EXPECT_TRUE(nav->lastUpdateFinished);
    EXPECT_EQ(RanksOf({a, b}), (std::vector<int>{2, 1}));
}

TEST_F(NavMeshManagerTest, RacersNoLongerRacingKeepTheirValuesAndTheirRank) {
    Controller* a = Racer("A", {112, 9, 0});
    Controller* b = Racer("B", {105, 9, 0});
    Controller* c = Racer("C", {110, 1, 0});
    Init();
    Pass();
    ASSERT_EQ(Order(), (Names{"B", "A", "C"}));

    // B finishes; A overtakes B's last measured place. B is still sorted and numbered, but its own
    // rank stays what it was.
    b->isGamePlaying = false;
    b->transform().SetPosition({200, 50, 0});
    a->transform().SetPosition({101, 9, 0});
    Pass();
    EXPECT_EQ(Order(), (Names{"A", "B", "C"}));
    EXPECT_NEAR(nav->ranks[1].distance, 5, 1e-3f);
    EXPECT_EQ(RanksOf({a, b, c}), (std::vector<int>{1, 1, 3}));

    // Everyone done: each pass completes inside the call and only renumbers.
    a->isGamePlaying = c->isGamePlaying = false;
    nav->UpdateRanks();
    EXPECT_TRUE(nav->lastUpdateFinished);
    EXPECT_EQ(Order(), (Names{"A", "B", "C"}));
}

TEST_F(NavMeshManagerTest, LeaderWearsTheCrownAndTheLastRacerTheSkull) {
    Controller* a = Racer("A", {105, 1, 0});
    Controller* b = Racer("B", {110, 1, 0}, 0, false);
    Controller* c = Racer("C", {115, 1, 0});
    Init();

    gm->gameMode = GameMode::battleRoyale;
    Pass();
    EXPECT_TRUE(Crown(c));
    EXPECT_FALSE(Skull(c));
    EXPECT_FALSE(Crown(b) || Skull(b));
    EXPECT_TRUE(Skull(a));
    EXPECT_FALSE(Crown(a));

    // The icons move with the places.
    a->transform().SetPosition({119, 1, 0});
    Pass();
    EXPECT_TRUE(Crown(a));
    EXPECT_FALSE(Skull(a));
    EXPECT_TRUE(Skull(b));
    EXPECT_FALSE(Crown(c) || Skull(c));

    // Fixed laps: a crown for the leader, never a skull.
    gm->gameMode = GameMode::fixedLap;
    Pass();
    EXPECT_TRUE(Crown(a));
    EXPECT_FALSE(Skull(b));

    // Indicators off: nobody wears anything.
    FirebaseController::IndicatorOn = false;
    Pass();
    EXPECT_FALSE(Crown(a) || Skull(a) || Crown(b) || Skull(b) || Crown(c) || Skull(c));
}

TEST_F(NavMeshManagerTest, TheLevelAsksForAPassEveryFrameWhileItsRaceRuns) {
    Controller* a = Racer("A", {105, 1, 0});
    Controller* b = Racer("B", {115, 1, 0}, 0, false);
    auto* level = nav->gameObject()->AddComponent<Level>();
    level->navMesh = nav;
    level->finishPosition = nav->gameObject()->FindChild("FinishPosition");
    Frame();
    ASSERT_EQ(Order(), (Names{"A", "B"}));
    Frame(5);
    EXPECT_EQ(RanksOf({a, b}), (std::vector<int>{0, 0})) << "no standings before the race runs";

    GameManager::GameStartedEvent.Invoke(level);
    Frame(3);
    EXPECT_EQ(RanksOf({a, b}), (std::vector<int>{2, 1}));
    a->transform().SetPosition({119, 3, 0});
    Frame(3);
    EXPECT_EQ(RanksOf({a, b}), (std::vector<int>{1, 2}));
    EXPECT_NEAR(nav->ranks[0].distance, 26, 1e-3f);  // on the climb, 6 below its top
}

TEST_F(NavMeshManagerTest, PathLengthSumsTheLegsBetweenCorners) {
    struct Case {
        std::vector<Vector3> corners;
        float length;
    };
    const Case cases[] = {
        {{}, 0},
        {{{3, 4, 0}}, 0},
        {{{0, 0, 0}, {3, 4, 0}}, 5},
        {{{0, 0, 0}, {3, 4, 0}, {3, 4, 12}}, 17},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(NavMeshManager::PathLength(c.corners), c.length);
}
