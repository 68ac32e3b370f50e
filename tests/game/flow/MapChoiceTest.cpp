// The road to a race without a level: which map, how many racers, bonus race or normal search.
#include <set>

#include "game/flow/FlowTestSupport.h"
#include "engine/core/Random.h"
#include "game/progress/PlayerData.h"
#include "game/progress/SeasonProgress.h"

using engine::Prefs;

// Each test puts stored progress and remote settings in place, builds a manager and checks which
// race it chooses. The table tests call SetUp again for every row, so a row must set whatever it
// depends on after that call and before Manager().
class MapChoiceTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // Scripted draws come before generated ones, so a script left in the queue would decide a
        // later map choice. The fixed seed makes the remaining draws repeat from run to run.
        engine::Random::ClearScript();
        engine::Random::Seed(11);
    }
    // A manager with n level templates, set up as after loading.
    GameManager* Manager(int levels = 15) {
        GameManager* gm = NewManager();
        gm->levels = Levels(levels);
        Frame();
        gm->InitGame();
        return gm;
    }
};

// The list holds map ids counted from 1, while the completed text and currentMapIndex count from
// 0. With "_0_1" ids 1 and 2 are done, so id 3 is next and the index is 2. With list "4,2,9" and
// "_3", id 4 is done and id 2 follows, giving index 1.
TEST_F(MapChoiceTest, NormalRacesPlayTheFirstUncompletedMapOfTheList) {
    struct Case {
        const char* list;
        const char* completed;
        int expected;
    } cases[] = {
        {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", "", 0},  // first launch: map id 1
        {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", "_0_1", 2},
        {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", "_1", 0},
        {"4,2,9", "_3", 1},                                // list order, not index order
        {"7", "_6", 6},                                    // a list of one, done: it is replayed
    };
    for (const Case& c : cases) {
        SetUp();
        FirebaseController::MapIDList = c.list;
        PlayerData::SetCompletedMapIDsText(c.completed);
        GameManager* gm = Manager();
        gm->ChooseMap();
        EXPECT_EQ(gm->currentMapIndex, c.expected) << c.list << " / " << c.completed;
        // A normal choice is also stored as the map that a later bonus race will replay.
        EXPECT_EQ(GameManager::GetLastBonusLevelID(), c.expected);
        // Once the whole list is completed the map ID reads 0, although currentMapIndex still
        // names the map being replayed: for "_6" the index is 6 and the ID 0.
        EXPECT_EQ(gm->GetCurrentMapID(), c.completed == std::string("_6") ? 0 : c.expected);
    }
}

TEST_F(MapChoiceTest, WithEveryMapDoneAnyButTheFirstIsDrawn) {
    std::string all;
    for (int i = 0; i < 15; ++i) all += "_" + std::to_string(i);
    PlayerData::SetCompletedMapIDsText(all);
    GameManager* gm = Manager();
    std::set<int> seen;
    // There are 14 maps to draw from, so 400 even draws leave practically no chance of missing
    // one. The sets must be equal, so a single draw of map 1 fails the test as well.
    for (int i = 0; i < 400; ++i) {
        gm->ChooseMap();
        // The index becomes a map id here, to compare with ids 2 to 15 below.
        seen.insert(gm->currentMapIndex + 1);
    }
    std::set<int> ids;
    for (int id = 2; id <= 15; ++id) ids.insert(id);
    EXPECT_EQ(seen, ids);
    EXPECT_EQ(gm->GetCurrentMapID(), 0);
}

TEST_F(MapChoiceTest, RandomMapsStartAtTheFirstMapAndBonusRacesReplayTheStoredOne) {
    FirebaseController::RandomMap = true;
    GameManager* gm = Manager(15);
    gm->ChooseMap();
    EXPECT_EQ(gm->currentMapIndex, 0);  // no race played yet
    // A game count of 3 ends the first-map rule checked above. The scripted 9 then comes out as
    // the index itself, with no offset added.
    PlayerData::SetGameCount(3);
    engine::Random::ScriptInts({9});
    gm->ChooseMap();
    EXPECT_EQ(gm->currentMapIndex, 9);
    EXPECT_EQ(GameManager::GetLastBonusLevelID(), 9);

    // A bonus race takes the stored map; one the scene does not have is kept to the last map.
    gm->isBonusMode = true;
    GameManager::SetLastBonusLevelID(4);
    gm->ChooseMap();
    EXPECT_EQ(gm->currentMapIndex, 4);
    GameManager::SetLastBonusLevelID(40);
    engine::LogCapture log;
    gm->ChooseMap();
    EXPECT_EQ(gm->currentMapIndex, 14);
    // The log names the stored value 40, not the index 14 that was used in its place.
    EXPECT_TRUE(log.Contains("LastBonusLevelID: 40"));
}

// The rows fit one rule: stage 0, season - 1 a multiple of the frequency, and season - 1 different
// from the last played value. Season 5 at frequency 2 gives 4, which divides evenly and differs
// from 2, so the bonus race opens. Season 3 gives 2, which equals a last played 2, so only
// restartBonus opens it again. Frequency 0 turns bonus races off.
TEST_F(MapChoiceTest, BonusRaceOpensEveryOtherSeasonOnce) {
    struct Case {
        int season, stage, lastPlayed;
        bool restart;
        int frequency;
        bool bonus;
    } cases[] = {
        {1, 0, 0, false, 2, false}, {2, 0, 0, false, 2, false}, {3, 0, 0, false, 2, true},
        {3, 0, 2, false, 2, false}, {3, 0, 2, true, 2, true},   {3, 1, 0, false, 2, false},
        {5, 0, 2, false, 2, true},  {4, 0, 0, false, 3, true},  {3, 0, 0, false, 0, false},
    };
    for (const Case& c : cases) {
        SetUp();
        FirebaseController::BonusModeFrequency = c.frequency;
        SeasonProgress::Instance().SetCurrentSeason(c.season);
        SeasonProgress::Instance().SetCurrentStage(c.stage);
        GameManager::SetLastPlayedBonusLevelID(c.lastPlayed);
        GameManager* gm = Manager();
        gm->restartBonus = c.restart;
        EXPECT_EQ(gm->ShouldGoBonusMode(), c.bonus)
            << "season " << c.season << " stage " << c.stage << " last " << c.lastPlayed << " f " << c.frequency;
    }
}

// The player count in the table is looked up by map id, not by index. Two completed maps lead to
// index 2, which is id 3, and its entry gives 5 racers. One completed map leads to id 2, which has
// no entry, so the count is 4.
TEST_F(MapChoiceTest, SearchSetsTheRaceUpAndAnnouncesIt) {
    struct Case {
        bool classic;
        const char* table;
        int map;  // completed maps before it
        GameMode mode;
        int racers;
    } cases[] = {
        {false, "", 0, GameMode::battleRoyale, 4},
        {false, R"({"levelInfos":[{"mapID":3,"playerCount":5}]})", 2, GameMode::battleRoyale, 5},
        {false, R"({"levelInfos":[{"mapID":3,"playerCount":5}]})", 1, GameMode::battleRoyale, 4},
        {true, "", 0, GameMode::fixedLap, 4},  // the set-up chose 5; a search always takes 4
    };
    for (const Case& c : cases) {
        SetUp();
        FirebaseController::ClassicModeOn = c.classic;
        FirebaseController::levelInfoJson = c.table;
        std::string done;
        for (int i = 0; i < c.map; ++i) done += "_" + std::to_string(i);
        PlayerData::SetCompletedMapIDsText(done);
        GameManager* gm = Manager();
        // Both values differ from what a search must leave behind, so the checks below prove that
        // it resets them to false and 3.
        gm->isRecordMode = true;
        gm->lapCount = 1;
        int searches = 0;
        GameManager::StartSearchingEvent.Subscribe([&] { ++searches; });
        gm->StartSearching();
        EXPECT_EQ(searches, 1);
        EXPECT_EQ(gm->currentMapIndex, c.map);
        EXPECT_EQ(gm->gameMode, c.mode);
        EXPECT_EQ(gm->activePlayerCount, c.racers);
        EXPECT_EQ(gm->lapCount, 3);
        EXPECT_FALSE(gm->isRecordMode);
        EXPECT_FALSE(gm->isBonusMode);
    }
    // Nobody to show the search: only the record flag, the numbering and the log line.
    SetUp();
    GameManager* gm = Manager();
    gm->isRecordMode = true;
    // A normal search would set 4 racers here, so a count still at 2 shows that the race set-up
    // was skipped.
    gm->activePlayerCount = 2;
    engine::LogCapture log;
    gm->StartSearching();
    EXPECT_FALSE(gm->isRecordMode);
    EXPECT_EQ(gm->activePlayerCount, 2);
    // The whole log is compared, so one extra line from the search fails the test.
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"current season: 1"});
}

TEST_F(MapChoiceTest, BonusSearchHandsOverToTheLoadingScreenThenRacesAloneOnFixedLaps) {
    struct Case {
        // A lap setting of 0 falls back to 2 laps; 1 and 3 are taken as they are.
        int lapsOnBonus, laps;
    } cases[] = {{0, 2}, {1, 1}, {3, 3}};
    for (const Case& c : cases) {
        SetUp();
        FirebaseController::LapCountOnBonus = c.lapsOnBonus;
        SeasonProgress::Instance().SetCurrentSeason(3);
        GameManager::SetLastBonusLevelID(6);
        GameManager* gm = Manager();
        std::vector<PanelType> panels;
        std::function<void()> loaded;
        gm->screens.showPanel = [&](PanelType p) { panels.push_back(p); };
        // The callback is kept instead of run, which splits the hand-over in two: the map, the
        // single racer and the empty panel are checked first, the mode and laps only after
        // loaded() is called.
        gm->screens.startBonusLoading = [&](std::function<void()> done) { loaded = std::move(done); };
        int searches = 0;
        GameManager::StartSearchingEvent.Subscribe([&] { ++searches; });
        gm->StartSearching();
        EXPECT_EQ(searches, 0);
        EXPECT_TRUE(gm->isBonusMode);
        EXPECT_EQ(gm->activePlayerCount, 1);
        EXPECT_EQ(gm->currentMapIndex, 6);
        EXPECT_EQ(panels, std::vector<PanelType>{PanelType::Empty});
        ASSERT_TRUE(loaded);
        engine::LogCapture log;  // the dummy template cannot be built: reported, nothing else
        loaded();
        EXPECT_EQ(gm->gameMode, GameMode::fixedLap);
        EXPECT_EQ(gm->lapCount, c.laps);
        // Season 3 is stored as 2, that is season - 1, the form in which ShouldGoBonusMode
        // compares it.
        EXPECT_EQ(GameManager::GetLastPlayedBonusLevelID(), 2);
        EXPECT_EQ(panels.back(), PanelType::GamePlay);
        // The season's bonus race is played: the next search is a normal one.
        gm->StartSearching();
        EXPECT_EQ(searches, 1);
        EXPECT_FALSE(gm->isBonusMode);
    }
}
