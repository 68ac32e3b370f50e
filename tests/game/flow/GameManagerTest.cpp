/*
 * Tests GameManager from its creation, through InitGame, to the queries and stored values used
 * later. Most tests set preferences and static FirebaseController values first, then create a
 * manager and run InitGame, which turns those values into mode, map list, racer counts and
 * opponent level. Table-driven tests call SetUp again for each case, because preferences, tuning
 * values and the single manager instance are shared state. Event subscribers and log captures
 * record side effects, so where they are opened decides what they see.
 */
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "FlowTestSupport.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "game/progress/AILevels.h"
#include "game/flow/LightSource.h"
#include "game/progress/PlayerData.h"
#include "game/progress/SeasonProgress.h"
#include "game/flow/ThemeManager.h"
#include "game/racers/CameraFollower.h"
#include "game/racers/Controller.h"
#include "game/ui/MainMenuUi.h"

using engine::Engine;
using engine::LogCapture;
using engine::Prefs;

namespace {

// A racer without its life cycle: the manager only reads its id, rank and the two state queries.
class QuietRacer : public Controller {
public:
    void Awake() override {}
    void Start() override {}
    void Update() override {}
    void FixedUpdate() override {}
    void OnDestroy() override {}
};
// Scene files can name it; only the id is read.
[[maybe_unused]] const bool quietRacerRegistered = [] {
    // The lambda runs while the program's globals are initialised, so the type is registered
    // before a test loads a scene that names it. The bool exists only to trigger this.
    engine::ComponentType type;
    type.name = "QuietRacer";
    type.create = [] { return std::make_unique<QuietRacer>(); };
    type.read = [](engine::Component& c, engine::JsonFieldReader& r) { r("playerID", static_cast<QuietRacer&>(c).playerID); };
    type.write = [](engine::Component&, engine::JsonFieldWriter&) {};
    engine::ComponentRegistry::Register(std::move(type), std::type_index(typeid(QuietRacer)));
    return true;
}();

QuietRacer* NewRacer(bool active, bool racing) {
    auto* racer = Engine::CreateObject("racer")->AddComponent<QuietRacer>();
    racer->isPlayerActive = active;
    racer->isGamePlaying = racing;
    return racer;
}

// Both ends are included: Range(1, 3) gives 1, 2, 3.
std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
}

}  // namespace

class GameManagerTest : public FlowTest {};

TEST_F(GameManagerTest, StoredGoldPassesThroughTheSetterAtCreation) {
    struct Case {
        std::optional<int> stored;
        int gold;
        std::vector<int> announced;
    };
    // Without a stored value the manager starts at 350, stores it and announces it. A stored 0
    // counts as no change and is not announced, while 120 is.
    for (const Case& c : {Case{std::nullopt, 350, {350}}, Case{0, 0, {}}, Case{120, 120, {120}}}) {
        SetUp();
        if (c.stored) Prefs::SetInt("PlayerGoldCount", *c.stored);
        std::vector<int> announced;
        // Has to come before NewManager, since the announcement is made during creation.
        GameManager::GoldCountChanged.Subscribe([&](int g) { announced.push_back(g); });
        GameManager* gm = NewManager();
        EXPECT_EQ(gm->GoldCount(), c.gold);
        EXPECT_EQ(announced, c.announced);
        // The fallback of -1 tells a missing key from a stored 0.
        EXPECT_EQ(Prefs::GetInt("PlayerGoldCount", -1), c.stored ? *c.stored : 350);
    }
}

TEST_F(GameManagerTest, GoldSetterStoresAndAnnouncesOnlyChanges) {
    GameManager* gm = NewManager();
    std::vector<int> announced;
    GameManager::GoldCountChanged.Subscribe([&](int g) { announced.push_back(g); });
    // With the key removed, its return would prove that the setter wrote something. Setting 350
    // again must therefore leave it absent.
    Prefs::DeleteKey("PlayerGoldCount");

    gm->SetGoldCount(350);
    EXPECT_FALSE(Prefs::HasKey("PlayerGoldCount"));
    EXPECT_TRUE(announced.empty());

    gm->SetGoldCount(400);
    // Adds 500 through the setter: 400 becomes 900, with its own announcement.
    gm->AddGoldForSettings();
    EXPECT_EQ(gm->GoldCount(), 900);
    EXPECT_EQ(Prefs::GetInt("PlayerGoldCount"), 900);
    EXPECT_EQ(announced, (std::vector<int>{400, 900}));
}

TEST_F(GameManagerTest, WinCountFollowsTheThresholds) {
    struct Case {
        std::vector<int> thresholds;
        int season, wins;
    };
    const std::vector<int> defaults = {1, 2, 10000};
    // The result is the 1-based position of the first threshold that is not below the season. With
    // 1, 2, 10000, season 3 passes the first two and stops at the third, giving 3. When no
    // threshold is high enough, or the list is empty, the answer is 3 whatever the list's length,
    // as season 10001 with four thresholds shows.
    for (const Case& c : {Case{defaults, 0, 1}, Case{defaults, 1, 1}, Case{defaults, 2, 2}, Case{defaults, 3, 3},
                          Case{defaults, 10000, 3}, Case{defaults, 10001, 3}, Case{{1, 2, 3, 10000}, 4, 4},
                          Case{{1, 2, 3, 10000}, 10001, 3}, Case{{}, 1, 3}}) {
        EXPECT_EQ(GameManager::WinCountFor(c.thresholds, c.season), c.wins) << "season " << c.season;
    }
    GameManager* gm = NewManager();
    // The set-up has to run first, because GetWinCount reads the thresholds that it fills in.
    gm->LoadingFinished();
    EXPECT_EQ(gm->GetWinCount(2), 2);
}

// The whole set-up with every collaborator in the scene: its log lines, in order, and each step's effect.
TEST_F(GameManagerTest, InitGameRunsEveryStepInOrder) {
    Prefs::SetInt("GameCount", 2);
    // At least one race has been played, so the launch lowers this by 10, and the log below shows
    // 15. The game count of 2 does not double the drop.
    Prefs::SetInt("CurrentAILevel", 25);
    FirebaseController::CameraDistance = 42;
    FirebaseController::BackgroundType = 2;
    FirebaseController::ShadowOnStatus = false;
    FirebaseController::AIIncreaseValue = 7;
    FirebaseController::AIDecreaseValue = 3;
    auto* light = Engine::CreateObject("light")->AddComponent<LightSource>();
    auto* camera = Engine::CreateObject("camera")->AddComponent<CameraFollower>();
    auto* theme = Engine::CreateObject("theme")->AddComponent<ThemeManager>();
    auto* menu = Engine::CreateObject("menu")->AddComponent<GameUI::MainMenuUi>();
    GameManager* gm = NewManager();
    // The default list names 15 maps, so ids 13 to 15 have no level and are reported.
    gm->levels = Levels(12);
    gm->lightSource = light;
    Frame();

    std::vector<int> mapListSeenBySubscriber;
    // Copies the list at the moment of the event, which proves that the map list is complete
    // before subscribers are told.
    GameManager::LoadingFinishedEvent.Subscribe([&] { mapListSeenBySubscriber = gm->mapList; });
    // Opened after the first frame, so the exact comparison below holds only the lines of the
    // set-up.
    LogCapture log;
    gm->LoadingFinished();

    EXPECT_EQ(log.Texts(), (std::vector<std::string>{
                               "lap count: 3 --- battleRoyale",
                               "****************** ",
                               "map id limit exceeded: 13",
                               "map id limit exceeded: 14",
                               "map id limit exceeded: 15",
                               "AILevels.Instance().CurrentAILevel: 15",
                           }));
    EXPECT_EQ(gm->gameMode, GameMode::battleRoyale);
    EXPECT_EQ(gm->defaultGameMode, GameMode::battleRoyale);
    EXPECT_EQ(gm->activePlayerCount, 4);
    EXPECT_EQ(gm->lapCount, 3);
    EXPECT_EQ(light->shadows, LightSource::None);
    EXPECT_FLOAT_EQ(camera->zDistance, 42);
    EXPECT_EQ(gm->levelWinPoints, (std::vector<int>{1, 2, 10000}));
    EXPECT_EQ(gm->mapList, Range(1, 12));
    EXPECT_EQ(mapListSeenBySubscriber, Range(1, 12));
    EXPECT_FALSE(gm->levelPlayerInfo.has_value());
    EXPECT_EQ(AILevels::Instance().GetIncreaseAmount(), 7);
    EXPECT_EQ(AILevels::Instance().GetDecreaseAmount(), 3);
    EXPECT_EQ(theme->backgroundType, 2);
    EXPECT_EQ(menu->bonusLevelChecks, 1);
}

TEST_F(GameManagerTest, ModeAndFieldSizeFollowTheSwitches) {
    struct Case {
        bool classic, recordDebug;
        GameMode mode;
        int racers;
    };
    // Classic mode fields 5 racers and ignores the configured 3. The record debug switch also
    // selects fixedLap but keeps the 3, and it forces the record display on.
    for (const Case& c : {Case{false, false, GameMode::battleRoyale, 3}, Case{true, false, GameMode::fixedLap, 5},
                          Case{false, true, GameMode::fixedLap, 3}}) {
        SetUp();
        FirebaseController::BattleRoyalePlayerCount = 3;
        FirebaseController::ClassicModeOn = c.classic;
        FirebaseController::ShowRecordOnFinishUi = false;
        GameManager* gm = NewManager();
        gm->MapRecordDebugBuild = c.recordDebug;
        gm->InitGame();
        EXPECT_EQ(gm->gameMode, c.mode);
        EXPECT_EQ(gm->defaultGameMode, c.mode);
        EXPECT_EQ(gm->activePlayerCount, c.racers);
        EXPECT_EQ(FirebaseController::ShowRecordOnFinishUi, c.recordDebug);
    }
}

TEST_F(GameManagerTest, MapListKeepsOrderAndSkipsIdsItCannotPlay) {
    struct Case {
        std::string text;
        int levels;
        std::vector<int> mapList;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", 12, Range(1, 12),
         {"map id limit exceeded: 13", "map id limit exceeded: 14", "map id limit exceeded: 15"}},
        {"3, 1,x,,0,2,7", 5, {3, 1, 2},
         {"map id list: skipped entry 'x'", "map id list: skipped entry ''", "map id out of range: 0",
          "map id limit exceeded: 7"}},
        {"", 15, Range(1, 15), {}},
    };
    for (const Case& c : cases) {
        SetUp();
        FirebaseController::MapIDList = c.text;
        // Blanked to show that the set-up restores the default thresholds in the manager and
        // writes them back to the setting as well.
        FirebaseController::levelWinPoints = "";
        GameManager* gm = NewManager();
        gm->levels = Levels(c.levels);
        LogCapture log;
        gm->InitGame();
        EXPECT_EQ(gm->mapList, c.mapList) << c.text;
        std::vector<std::string> mapLines;
        // Keeps only lines that begin with "map id", as the set-up logs other things too. Their
        // order must follow the entries: in "3, 1,x,,0,2,7" with 5 levels, 3, 1 and 2 stay, x and
        // the gap are skipped, 0 is out of range and 7 exceeds the limit.
        for (const auto& t : log.Texts())
            if (t.find("map id") == 0) mapLines.push_back(t);
        EXPECT_EQ(mapLines, c.lines) << c.text;
        EXPECT_EQ(gm->levelWinPoints, (std::vector<int>{1, 2, 10000}));
        EXPECT_EQ(FirebaseController::levelWinPoints, "1,2,10000");
        if (c.text.empty()) {
            EXPECT_EQ(FirebaseController::MapIDList, "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15");
        }
    }
}

TEST_F(GameManagerTest, RacerCountTableFromTheTuningText) {
    struct Case {
        std::string json;
        bool table;
        std::string warning;
        std::vector<std::pair<int, int>> counts;  // map id → racers
    };
    const Case cases[] = {
        {"", false, "", {{1, 4}, {3, 4}}},
        {R"({"levelInfos":[{"mapID":3,"playerCount":5}]})", true, "", {{3, 5}, {2, 4}, {4, 4}}},
        {R"({"levelInfos":[{"mapID":3,"playerCount":5},{"mapID":3,"playerCount":2}]})", true, "", {{3, 5}}},
        {R"({"levelInfos":[],"extra":1})", true, "", {{3, 4}}},
        {"{", false, "json failed: {", {{3, 4}}},
        {"[1,2]", false, "json failed: [1,2]", {{3, 4}}},
        {R"({"levelInfos":[{"mapID":3,"playerCount":"five"}]})", true, "playerCount", {{3, 1}}},
        // Counts from data stay within the racers that exist.
        {R"({"levelInfos":[{"mapID":1,"playerCount":0},{"mapID":2,"playerCount":9}]})", true, "out of range",
         {{1, 1}, {2, 5}}},
    };
    // A map without an entry gets 4 racers, and of two entries for one map the first wins. Unknown
    // keys are ignored without a warning. Text that does not parse, or whose root is an array,
    // leaves no table at all, while a single unreadable count keeps the table and gives that map 1
    // racer.
    for (const Case& c : cases) {
        SetUp();
        FirebaseController::levelInfoJson = c.json;
        GameManager* gm = NewManager();
        // These five racers are the upper bound for counts from data: an entry of 9 becomes 5, and
        // an entry of 0 is raised to 1.
        for (int i = 0; i < 5; ++i) gm->players.push_back(NewRacer(true, true));
        LogCapture log;
        gm->InitGame();
        for (auto [id, racers] : c.counts) EXPECT_EQ(gm->GetPlayerCountOnBattleRoyale(id), racers) << c.json << " map " << id;
        EXPECT_EQ(gm->levelPlayerInfo.has_value(), c.table) << c.json;
        EXPECT_TRUE(log.Contains("****************** " + c.json));
        std::string warnings;
        // The scene has no light, camera or theme, so warnings containing "GameManager: no" are
        // left out and only those about the table text remain.
        for (const auto& line : log.Lines())
            if (line.level == engine::LogLevel::Warning && line.text.find("GameManager: no") == std::string::npos)
                warnings += line.text + "\n";
        if (c.warning.empty()) {
            EXPECT_EQ(warnings, "") << c.json;
        } else {
            EXPECT_NE(warnings.find(c.warning), std::string::npos) << c.json << ": " << warnings;
        }
    }
}

TEST_F(GameManagerTest, MigrationMarksOneMapPerPlayedSeasonOnce) {
    struct Case {
        bool alreadyDone;
        int season;
        std::string mapIds;
        std::string completed;
    };
    // Season 4 means three finished seasons, so the first three list entries are marked, stored as
    // zero-based ids: 1, 2, 3 become "_0_1_2". Season 5 would mark four, but the list "2,1" has
    // only two, which gives "_1_0" in list order. Season 1 has nothing to mark.
    for (const Case& c : {Case{false, 1, "1,2,3,4,5", ""}, Case{false, 4, "1,2,3,4,5", "_0_1_2"},
                          Case{false, 5, "2,1", "_1_0"}, Case{true, 4, "1,2,3,4,5", ""}}) {
        SetUp();
        if (c.alreadyDone) PlayerData::SetOldUserMigrationDone(1);
        SeasonProgress::Instance().SetCurrentSeason(c.season);
        FirebaseController::MapIDList = c.mapIds;
        GameManager* gm = NewManager();
        gm->levels = Levels(5);
        gm->InitGame();
        EXPECT_EQ(PlayerData::GetCompletedMapIDsText(), c.completed) << "season " << c.season;
        EXPECT_TRUE(PlayerData::IsOldUserMigrationDone());
        // Once stored as done, a later launch changes nothing.
        PlayerData::SetCompletedMapIDsText("");
        // The text was emptied just before, so a migration that ran again would fill it.
        gm->InitGame();
        EXPECT_EQ(PlayerData::GetCompletedMapIDsText(), "");
    }
}

TEST_F(GameManagerTest, OpponentLevelDropsAtLaunchOnceARaceWasPlayed) {
    struct Case {
        int gameCount, stored, level;
    };
    // The drop is 10 and needs at least one played race. The result stays at 10 or above: 15 gives
    // 10, not 5. A stored 95 is first cut to the maximum of 90 and then lowered, which gives 80.
    for (const Case& c : {Case{0, 25, 25}, Case{1, 25, 15}, Case{3, 15, 10}, Case{1, 10, 10}, Case{1, 95, 80}}) {
        SetUp();
        PlayerData::SetGameCount(c.gameCount);
        Prefs::SetInt("CurrentAILevel", c.stored);
        LogCapture log;
        NewManager()->InitGame();
        EXPECT_EQ(AILevels::Instance().CurrentAILevel(), c.level) << c.gameCount << "/" << c.stored;
        EXPECT_TRUE(log.Contains("AILevels.Instance().CurrentAILevel: " + std::to_string(c.level)));
    }
}

namespace {
// Creates a manager from inside a frame's update.
class ManagerSpawner : public engine::Component {
public:
    // Update runs every frame, so this flag limits the spawner to one manager.
    bool done = false;
    engine::Handle<engine::Object> spawned;
    void Update() override {
        if (done) return;
        done = true;
        spawned = Engine::CreateObject("gm-late")->AddComponent<GameManager>()->gameObject();
    }
};
}  // namespace

TEST_F(GameManagerTest, SecondManagerRemovesItsOwnObjectAndChangesNothing) {
    // Covers both moments at which a duplicate can appear: between frames, and in the middle of a
    // frame's update.
    for (bool inFrame : {false, true}) {
        SetUp();
        std::vector<int> announced;
        GameManager::GoldCountChanged.Subscribe([&](int g) { announced.push_back(g); });
        GameManager* first = NewManager();
        Frame();
        engine::Handle<engine::Object> second;
        if (inFrame) {
            auto* spawner = Engine::CreateObject("spawner")->AddComponent<ManagerSpawner>();
            Frame();
            second = spawner->spawned;
            EXPECT_TRUE(spawner->done);
        } else {
            second = NewManager("gm-2")->gameObject();
        }
        Frame(2);
        EXPECT_FALSE(second) << "in frame: " << inFrame;
        EXPECT_EQ(GameManager::Instance.Get(), first);
        // The single 350 comes from the first manager; the duplicate must not announce gold before
        // it goes.
        EXPECT_EQ(announced, std::vector<int>{350});
        // The events are static and outlive a manager, so a subscription left by the duplicate
        // would raise these counts to 2.
        EXPECT_EQ(Controller::LapFinishedEvent.Count(), 1u);
        EXPECT_EQ(GameManager::GameFinishedEvent.Count(), 1u);
    }
}

// A scene file fills the manager's fields; a second manager in the same file removes itself while
// the scene is being built.
TEST_F(GameManagerTest, SceneDataFillsTheManagerAndStartNumbersTheRacers) {
    const auto scene = engine::Json::parse(R"({"objects": [
        {"id": "p0", "name": "Player", "components": [{"type": "QuietRacer", "playerID": 7}]},
        {"id": "p1", "name": "AIPlayer", "components": [{"type": "QuietRacer"}]},
        {"id": "light", "components": [{"type": "LightSource", "shadows": 0}]},
        {"id": "label", "components": [{"type": "Text", "text": ""}]},
        {"id": "gm", "components": [{"type": "GameManager",
            "levels": ["levels/map01.json", "levels/map02.json"],
            "players": [{"ref": "p0"}, {"ref": "p1"}],
            "lightSource": {"ref": "light"}, "mapID": {"ref": "label"}, "worldRecord": {},
            "MapRecordDebugBuild": false}]},
        {"id": "gm2", "components": [{"type": "GameManager"}]}
    ]})");
    std::vector<std::string> errors;
    auto roots = engine::Scene::LoadJson(scene, "test scene", nullptr, errors);
    // The message reads errors[0] only when the assertion fails, and then the list is not empty.
    ASSERT_TRUE(errors.empty()) << errors[0];
    ASSERT_EQ(roots.size(), 6u);
    // Roots come in file order, so index 4 is "gm" and index 5 "gm2". The first manager in the
    // file becomes the instance.
    GameManager* gm = roots[4]->GetComponent<GameManager>();
    engine::Handle<engine::Object> duplicate = roots[5];
    ASSERT_EQ(GameManager::Instance.Get(), gm);
    Frame();

    EXPECT_FALSE(duplicate);
    ASSERT_EQ(gm->players.size(), 2u);
    EXPECT_EQ(gm->levels.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        // Position in the players list decides: the id 7 from the scene data is replaced by 0.
        // Ranks start at 1.
        EXPECT_EQ(gm->players[i]->playerID, i);
        EXPECT_EQ(gm->players[i]->GetPlayerRank(), i + 1);
    }
    EXPECT_EQ(roots[3]->GetComponent<engine::ui::Text>()->text, "Map 1");
    gm->InitGame();
    // The scene data sets shadows to 0, so Soft comes from the set-up, which applies the shadow
    // switch.
    EXPECT_EQ(roots[2]->GetComponent<LightSource>()->shadows, LightSource::Soft);
    // Two levels in the scene cut the default list of 15 maps to these two.
    EXPECT_EQ(gm->mapList, (std::vector<int>{1, 2}));
}

TEST_F(GameManagerTest, PlayerQueriesReadTheRacers) {
    GameManager* gm = NewManager();
    // The four racers separate the two flags from each other. The last has both set and later gets
    // its object deactivated, which must not remove it from the manager's counts.
    std::vector<Controller*> racers = {NewRacer(true, true), NewRacer(false, true), NewRacer(true, false),
                                       NewRacer(true, true)};
    for (Controller* racer : racers) gm->players.push_back(racer);
    racers[3]->gameObject()->SetActive(false);
    auto active = gm->GetActivePlayers();
    // Racers 0, 2 and 3 carry the active flag; racer 1 does not, although it is racing.
    ASSERT_EQ(active.size(), 3u);
    EXPECT_EQ(active[0].Get(), racers[0]);
    EXPECT_EQ(active[1].Get(), racers[2]);
    EXPECT_EQ(gm->GetActivePlayerOnGame(), 3);
    EXPECT_EQ(gm->GetLivePlayerCount(), 3);
    // This search includes the deactivated object, the engine's plain search on the next line does
    // not.
    EXPECT_EQ(GameManager::FindObjectsOfTypeAll<Controller>().size(), 4u);
    EXPECT_EQ(Engine::FindObjectsOfType<Controller>().size(), 3u);

    // A destroyed racer drops out of every count instead of being read.
    Engine::Destroy(racers[0]->gameObject());
    // No frame runs after Destroy, so the counts must leave the racer out at once.
    EXPECT_EQ(gm->GetActivePlayerOnGame(), 2);
    EXPECT_EQ(gm->GetLivePlayerCount(), 2);
}

TEST_F(GameManagerTest, CompletedMapsAreListedOnceAndTheLastIsRemembered) {
    GameManager::AddCompletedMapIDsToPrefs(0);
    GameManager::AddCompletedMapIDsToPrefs(1);
    GameManager::AddCompletedMapIDsToPrefs(2);
    EXPECT_EQ(PlayerData::GetCompletedMapIDsText(), "_0_1_2");
    // Adding 1 again leaves the text alone but still makes it the last completed map.
    GameManager::AddCompletedMapIDsToPrefs(1);
    EXPECT_EQ(PlayerData::GetCompletedMapIDsText(), "_0_1_2");
    EXPECT_EQ(GameManager::LastCompletedMapID(), 1);
}

TEST_F(GameManagerTest, NicknameIsStoredAndReadBackSanitised) {
    GameManager* gm = NewManager();
    EXPECT_EQ(gm->GetPlayerName(), "Player1");
    // The line break and the control character are dropped before the name is stored.
    gm->SavePlayerName("Ada\nLovelace\x01");
    EXPECT_EQ(Prefs::GetString("nickname"), "AdaLovelace");
    EXPECT_EQ(gm->GetPlayerName(), "AdaLovelace");
    // Written straight to the preferences, so only the reading side can clean it: the invalid byte
    // goes and 20 letters, a to t, remain. The literal is split because the hex escape would
    // otherwise swallow the letters a to f that follow.
    Prefs::SetString("nickname", "\xff" "abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(gm->GetPlayerName(), "abcdefghijklmnopqrst");
}
