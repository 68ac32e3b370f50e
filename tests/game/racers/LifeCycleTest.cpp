// The racer's life through a race: events, laps, finish poses, elimination, reset, root motion.
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/physics/Physics.h"
#include "game/flow/LevelFinish.h"
#include "game/props/PolePlatform.h"
#include "game/racers/rides/PoleControl.h"
#include "game/racers/rides/SwingControl.h"
#include "game/ads/AnalyticsManager.h"
#include "game/racers/CharacterBase.h"
#include "game/racers/CollisionManager.h"
#include "game/racers/RootMotionManager.h"
#include "game/racers/SettingsManager.h"
#include "game/ui/UiManagerNew.h"
#include "game/racers/RacerTestSupport.h"

using engine::Vector3;

namespace {
// Goes through GetCurrentAnim on each call, so a test that loads a new racer or switches the model
// never holds a stale state machine.
engine::AnimatorStateMachine& Machine(Controller* c) { return c->GetCurrentAnim()->Machine(); }

// Root motion moves the model by what the animator advanced in a frame, so these tests need the
// animator evaluated exactly once per frame.
bool AnimatorRunsOncePerFrame(Controller* c) {
    // Idle is restarted at time 0, so the difference taken below cannot be spoiled by a wrap from
    // the end of the loop.
    c->PlayAnim("Idle", 0, 0);
    float before = Machine(c).NormalizedTime();
    engine::Engine::RunFrame(1.0f / 60);
    float advanced = Machine(c).NormalizedTime() - before;
    // One 1/60 s frame of a 2 s state advances the normalized time by about 0.0083. The limit is
    // 0.0125, so a second evaluation in the same frame (0.0167) fails.
    return advanced < 1.5f * (1.0f / 60) / 2.0f;  // Idle lasts 2 s
}
}  // namespace

// Takes one racer over the finish three times: forwards, backwards, and forwards with a handler
// that kills it. The order matters, because that handler stays subscribed and would end the
// earlier crossings too.
TEST_F(RacerTest, LapsCountOnlyInTheFinishDirectionAndTheTeleportFollows) {
    LoadFixture("finish.json");
    std::vector<int> lapsSeen;
    Controller::LapFinishedEvent.Subscribe([&](Controller* c) { lapsSeen.push_back(c->GetLapCount()); });
    engine::Object* hud = engine::Engine::CreateObject("hud");
    auto* ui = hud->AddComponent<GameUI::UiManagerNew>();
    StartRace();
    Controller* c = Racer();
    ASSERT_TRUE(RunUntil([&] { return c->GetLapCount() == 1; }, 300));
    EXPECT_EQ(lapsSeen, std::vector<int>{1});
    // Teleported to the start, facing the teleport direction; no flow: the HUD hears lap 1.
    EXPECT_LT(Position(c).x, 4);
    EXPECT_EQ(c->GetMoveDirection(), Vector3(1, 0, 0));
    EXPECT_EQ(ui->lapIndex, 1);
    // Crossing it the wrong way counts nothing.
    c->PlaceAt({24, 1.0f, 0});
    c->SetMoveDirection({-1, 0, 0});
    // From x 24 the racer runs back over the finish; being below 18 proves that it crossed, so the
    // unchanged lap count is not just a racer that never got there.
    Frame(90);
    EXPECT_LT(Position(c).x, 18);
    EXPECT_EQ(c->GetLapCount(), 1);
    // A racer eliminated by its own lap event stays where it crossed.
    Controller::LapFinishedEvent.Subscribe([](Controller* r) { r->Die(); });
    c->SetMoveDirection({1, 0, 0});
    ASSERT_TRUE(RunUntil([&] { return !c->IsPlayerAlive(); }, 300));
    // The first lap's teleport left the racer below x 4, so a position beyond 18 shows that the
    // teleport was skipped.
    EXPECT_GT(Position(c).x, 18);
}

// Dirties as much racer state as it can, from laps and ride flags to rotation and area force, then
// expects one ResetRacer call to undo it all.
TEST_F(RacerTest, ResetRacerLeavesACleanRacer) {
    LoadFixture("props.json");
    StartRace();
    Controller* c = Racer();
    Frame(30);
    c->UpdateSpeedMultiplier(1.7f);
    c->UpdateCointCount();
    c->lapCount = 2;
    c->SetDoubleJumpState(true);
    c->SetInteractionState(false);
    c->UpdateState(PlayerState::OnSwing);
    c->SetAnimBool("OnSwing", true);
    c->SetAnimBool("OnAirBoots", true);
    c->transform().SetEulerAngles({0, 0, 30});
    c->DisableMoveForce();
    c->ApplyAreaForce(2, 2, true);
    // Read after the area force has doubled the jump power, which is why the reset value is
    // expected to be half of it.
    const float jump = c->jumpPower;
    c->ResetRacer();
    EXPECT_EQ(c->GetState(), PlayerState::OnGround);
    EXPECT_EQ(c->GetSpeedMultiplier(), 1.0f);
    EXPECT_EQ(c->GetLapCount(), 0);
    EXPECT_EQ(c->GetPlayerCoinCount(), 0);
    // A reset racer is not playing. Tests that reuse one after ResetRacer therefore set
    // isGamePlaying again themselves.
    EXPECT_FALSE(c->IsPlayerAlive());
    EXPECT_FALSE(c->moveForceDisabled);
    EXPECT_FALSE(c->IsDoubleJumped());
    EXPECT_TRUE(c->GetInteractionState());
    EXPECT_FALSE(c->IsAreaForceApplyed());
    EXPECT_EQ(c->jumpPower, jump / 2);
    EXPECT_EQ(Velocity(c), Vector3::zero());
    EXPECT_EQ(c->transform().eulerAngles(), Vector3(0, 0, 0));
    EXPECT_FALSE(c->GetAnimBool("OnSwing"));
    EXPECT_FALSE(c->GetAnimBool("OnAirBoots"));  // a reset clears every ride flag
    EXPECT_TRUE(c->GetAnimBool("Finish"));
    CharacterBase* model = c->activeCharacter.Get();
    EXPECT_FALSE(model->crown->activeSelf());
    EXPECT_FALSE(model->skull->activeSelf());
    EXPECT_TRUE(c->GetComponent<SwingControl>()->isStopped);
    EXPECT_EQ(c->interactionControls.size(), 5u);  // the ladder is not stoppable from outside
}

// Covers two ways to finish: FinishRace ends play at once and poses the racer, while FinishGame
// lets it brake first and poses it when it has stopped.
TEST_F(RacerTest, FinishPosesDanceOrCry) {
    LoadFixture("flat.json");
    StartRace();
    Controller* c = Racer();
    Frame(30);
    c->FinishRace(true);
    EXPECT_FALSE(c->IsPlayerAlive());
    Frame();
    EXPECT_TRUE(Machine(c).IsInState("Dance Tree"));
    EXPECT_NEAR(c->activeCharacter->transform().eulerAngles().y, 180, 1e-3f);

    struct Case {
        bool won;
        float brake;
        int cry;
    } cases[] = {{false, 0.3f, 1}, {false, 0.3f, 0}, {true, 0.3f, 0}};
    for (auto& tc : cases) {
        SetUp();
        LoadFixture("flat.json");
        StartRace();
        // Each case loads the fixture again, so the racer pointer has to be fetched anew.
        c = Racer();
        Frame(40);
        engine::Random::ScriptFloats({0.1f, tc.brake});
        // FinishGame picks its variation at random, so the draws are queued before the call. The
        // scripted integer comes back as the CryType checked below when the racer lost.
        engine::Random::ScriptInts({tc.cry});
        float v0 = Velocity(c).x;
        c->FinishGame(tc.won);
        EXPECT_TRUE(c->IsPlayerAlive());  // it keeps racing while it brakes
        // IsPlayerAlive turning false marks the end of braking, so the speed must be practically
        // zero in that same frame.
        ASSERT_TRUE(RunUntil([&] { return !c->IsPlayerAlive(); }, 120));
        EXPECT_LT(std::fabs(Velocity(c).x), 1e-3f);
        (void)v0;
        Frame();
        if (tc.won) {
            EXPECT_FALSE(Machine(c).IsInState("Cry"));
        } else {
            EXPECT_TRUE(Machine(c).IsInState("Cry"));
            EXPECT_EQ(c->GetCurrentAnim()->GetFloat("CryType"), static_cast<float>(tc.cry));
        }
    }
}

TEST_F(RacerTest, DieShowsTheEffectForTwoSecondsAndAResetHidesItAtOnce) {
    LoadFixture("flat.json");
    engine::Object* fxTest = nullptr;
    StartRace();
    Controller* c = Racer();
    fxTest = c->dieFx.Get();
    ASSERT_NE(fxTest, nullptr);
    c->Die();
    EXPECT_FALSE(c->activeCharacter->gameObject()->activeSelf());
    EXPECT_TRUE(fxTest->activeSelf());
    Frame(60);
    EXPECT_TRUE(fxTest->activeSelf());
    // The effect is checked after 60 and after 130 frames; at 1/60 s a frame that is 1 s and about
    // 2.2 s, on either side of the two seconds.
    Frame(70);
    EXPECT_FALSE(fxTest->activeSelf());
    c->Die();
    Frame(30);
    // Only 30 frames into the second effect its own timer could not have hidden it yet, so the
    // hiding must come from the reset.
    c->ResetRacer();
    EXPECT_FALSE(fxTest->activeSelf());
}

// Raises the game events after the racer is gone. A subscription left behind would call into a
// destroyed object, and it would also raise the count checked at the end.
TEST_F(RacerTest, DestroyedRacerHearsNoMoreEvents) {
    LoadFixture("flat.json");
    StartRace();
    Controller* c = Racer();
    engine::Handle<Controller> h(c);
    engine::Engine::Destroy(c->gameObject());
    Frame();
    EXPECT_FALSE(h);
    GameManager::LevelCreatedEvent.Invoke(TheLevel());
    GameManager::GameStartedEvent.Invoke(TheLevel());
    GameManager::StartSearchingEvent.Invoke();
    GameManager::GameFinishedEvent.Invoke(GameMode::fixedLap, 1);
    EXPECT_EQ(GameManager::LevelCreatedEvent.Count(), 1u);  // the computer racer only
}

// The model index follows the number in the name, one higher each time, and wraps: no number gives
// 1, (1) gives 2, (2) gives 3 and (3) gives 0.
TEST_F(RacerTest, ModelChoiceFollowsTheComputerRacersName) {
    LoadFixture("flat.json");
    Frame();
    struct Case {
        const char* name;
        int index;
    } cases[] = {{"AIPlayer", 1}, {"AIPlayer (1)", 2}, {"AIPlayer (2)", 3}, {"AIPlayer (3)", 0}};
    Controller* ai = Racer("AIPlayer");
    for (auto& tc : cases) {
        ai->gameObject()->name = tc.name;
        // The name is read again on each call, so renaming a single racer is enough to cover all
        // four cases.
        ai->OnStartSearching();
        EXPECT_EQ(ai->GetActiveCharacterId(), tc.index) << tc.name;
        EXPECT_EQ(ai->activeCharacter.Get(), ai->characters[tc.index].Get());
        int shown = 0;
        for (auto& m : ai->characters) shown += m->gameObject()->activeSelf() ? 1 : 0;
        // Choosing a model must also hide the one shown before, so exactly one may be active.
        EXPECT_EQ(shown, 1);
    }
    engine::LogCapture log;
    ai->isMyAIPlayer = false;
    ai->OnStartSearching();
    EXPECT_TRUE(log.Contains("ERROR! NEITHER PLAYER OR AI!!"));
    ai->SetAIHardness(40);
    Controller* human = Racer("Player");
    human->SetAIHardness(40);
    EXPECT_TRUE(log.Contains("ai player script is null"));
}

// The crown marks rank 1 in both modes, the skull and the banner only a trailing racer in battle
// royale. The indicator setting hides the icons but not the banner: rank 2 with it off shows no
// skull and still raises one banner.
TEST_F(RacerTest, RankIconsFollowModeRankAndIndicatorSetting) {
    LoadFixture("flat.json");
    GameManager* gm = engine::Engine::CreateObject("gm")->AddComponent<GameManager>();
    StartRace();
    Controller* human = Racer("Player");
    Controller* ai = Racer("AIPlayer");
    // With two racers in the list, rank 2 is last place, the rank that battle royale threatens
    // with elimination.
    gm->players = {human, ai};
    engine::Object* hud = engine::Engine::CreateObject("hud");
    auto* ui = hud->AddComponent<GameUI::UiManagerNew>();
    struct Case {
        GameMode mode;
        int rank;
        bool indicator;
        bool crown, skull;
        int banners;
    } cases[] = {
        {GameMode::fixedLap, 1, true, true, false, 0},      {GameMode::fixedLap, 2, true, false, false, 0},
        {GameMode::battleRoyale, 1, true, true, false, 0},  {GameMode::battleRoyale, 2, true, false, true, 1},
        {GameMode::battleRoyale, 2, false, false, false, 1}, {GameMode::battleRoyale, 1, false, false, false, 0},
    };
    for (auto& tc : cases) {
        gm->gameMode = tc.mode;
        FirebaseController::IndicatorOn = tc.indicator;
        // The banner counter runs on across cases, so each case compares against its value just
        // before the call.
        int before = ui->eliminateCalls;
        human->UpdateRank(tc.rank);
        CharacterBase* m = human->activeCharacter.Get();
        EXPECT_EQ(m->crown->activeSelf(), tc.crown) << static_cast<int>(tc.mode) << " " << tc.rank;
        EXPECT_EQ(m->skull->activeSelf(), tc.skull) << static_cast<int>(tc.mode) << " " << tc.rank;
        EXPECT_EQ(ui->eliminateCalls - before, tc.banners);
        EXPECT_EQ(human->GetPlayerRank(), tc.rank);
    }
    // The tester settings win, even in a world-record run.
    engine::Engine::CreateObject("settings")->AddComponent<SettingsManager>();
    gm->isRecordMode = true;
    gm->gameMode = GameMode::fixedLap;
    FirebaseController::IndicatorOn = false;
    human->UpdateRank(1);
    EXPECT_TRUE(human->activeCharacter->crown->activeSelf());
}

TEST_F(RacerTest, RootMotionSectionCarriesTheRacerAndHandsItBack) {
    LoadFixture("rootmotion.json");
    engine::LogCapture log;
    StartRace();
    Controller* c = Racer();
    ASSERT_TRUE(AnimatorRunsOncePerFrame(c)) << "the animator must run once a frame, also after an engine reset";
    // The animator check above played Idle by hand and used up a frame, so the created and started
    // events are raised again to bring the racer back into a running race.
    GameManager::LevelCreatedEvent.Invoke(TheLevel());
    GameManager::GameStartedEvent.Invoke(TheLevel());
    RootMotionManager* rm = c->activeCharacter->GetComponent<RootMotionManager>();
    ASSERT_NE(rm, nullptr);
    ASSERT_TRUE(RunUntil([&] { return rm->SectionRunning(); }, 200));
    EXPECT_TRUE(log.Contains("StartRootMotion"));
    // IsPlayerAlive is false during a section although the racer did not die. The wait below uses
    // its return to true as the end of the section.
    EXPECT_FALSE(c->IsPlayerAlive());
    EXPECT_FALSE(c->Jump());  // presses are refused during a section
    float bodyX = Position(c).x;
    ASSERT_TRUE(RunUntil([&] { return c->IsPlayerAlive(); }, 200));
    EXPECT_TRUE(log.Contains("EndMotion"));
    EXPECT_TRUE(log.Contains("ExitRootMotion"));
    // The body was put where the model got to: past the obstacle, running at the plain speed.
    EXPECT_GT(Position(c).x, 5.4f);
    EXPECT_GT(Position(c).x, bodyX + 2);
    EXPECT_NEAR(Velocity(c).x, c->moveSpeed, 1e-3f);
    EXPECT_NEAR(Velocity(c).y, 0, 1e-3f);
    // The section moves the model away from the body, so finding it 1 unit below the body again
    // shows that the two were rejoined.
    EXPECT_NEAR((c->activeCharacter->transform().position() - Position(c)).y, -1, 1e-3f);
    EXPECT_FALSE(rm->motionActive);
    EXPECT_TRUE(RunUntil([&] { return c->GetState() == PlayerState::OnGround && Position(c).x > 9; }, 120));
}

// Interrupts a section with Die and then gives anything still pending the chance to fire. Ending a
// section normally sets the racer playing again, which must not happen to a dead one.
TEST_F(RacerTest, AResetDuringASectionCancelsItAndCannotReviveTheRacer) {
    LoadFixture("rootmotion.json");
    StartRace();
    Controller* c = Racer();
    RootMotionManager* rm = c->activeCharacter->GetComponent<RootMotionManager>();
    ASSERT_TRUE(RunUntil([&] { return rm->SectionRunning(); }, 200));
    Frame(10);
    c->Die();
    EXPECT_FALSE(rm->SectionRunning());
    EXPECT_FALSE(rm->motionActive);
    // A leftover end of section would show up within these frames as a racer that is alive again.
    Frame(120);
    EXPECT_FALSE(c->IsPlayerAlive());
    // The next race's idle pose leaves the motion state: still no revival before GO.
    GameManager::LevelCreatedEvent.Invoke(TheLevel());
    Frame(5);
    EXPECT_FALSE(c->IsPlayerAlive());
    EXPECT_TRUE(Machine(c).IsInState("Idle"));
}

// Calls StartPole directly, without a trigger, to test the entry guard alone: first as a table of
// single conditions, then as a real leave, touch and landing, and last with the pole's level
// destroyed.
TEST_F(RacerTest, RideGuardRefusesTheLastPropUntilGroundAndSurvivesItsLevel) {
    std::vector<engine::Object*> roots = LoadFixture("props.json");
    StartRace();
    Controller* c = Racer();
    PoleControl* poles = c->GetComponent<PoleControl>();
    PolePlatform* pole = engine::Engine::Find("pole")->GetComponent<PolePlatform>();
    struct Case {
        const char* name;
        bool interaction;
        PlayerState state;
        bool lastIsPole;
        bool taken;
    } cases[] = {
        {"free and new", true, PlayerState::OnAir, false, true},
        {"props may not take it", false, PlayerState::OnAir, false, false},
        {"the prop it just left", true, PlayerState::OnAir, true, false},
        {"already on another ride", true, PlayerState::OnLadder, false, false},
        {"on a wall", true, PlayerState::ClimbingDown, false, true},
    };
    for (auto& tc : cases) {
        c->ResetRacer();
        // Clears the pole taken by the previous case; otherwise the guard would refuse it here for
        // the wrong reason.
        c->ResetLastPlatform();
        c->isGamePlaying = true;
        c->SetInteractionState(tc.interaction);
        c->UpdateState(tc.state);
        if (tc.lastIsPole) c->SetLastPlatform(pole);
        c->PlaceAt({230, 4, 0});  // in the air: a grounded racer is let off the pole at once
        poles->StartPole(pole);
        EXPECT_EQ(c->GetState() == PlayerState::OnPole, tc.taken) << tc.name;
        if (tc.taken) {
            EXPECT_EQ(c->GetLastPlatform(), pole);
        }
    }
    // Off the pole by a tap, then touching it again before landing: refused; after landing: taken.
    c->ResetRacer();
    c->ResetLastPlatform();
    c->isGamePlaying = true;
    c->PlaceAt({230, 3, 0});
    c->UpdateState(PlayerState::OnAir);
    poles->StartPole(pole);
    ASSERT_EQ(c->GetState(), PlayerState::OnPole);
    EXPECT_TRUE(c->Jump());
    EXPECT_EQ(c->GetState(), PlayerState::OnAir);
    poles->StartPole(pole);
    EXPECT_EQ(c->GetState(), PlayerState::OnAir);
    ASSERT_TRUE(RunUntil([&] { return c->GetState() == PlayerState::OnGround; }, 200));
    // Landing empties the last platform, and that is what lets the same pole take the racer again.
    EXPECT_EQ(c->GetLastPlatform(), nullptr);

    // The level goes while its pole is the racer's last platform: the reference empties, nothing
    // dangles, and the next level's pole takes the racer.
    c->SetLastPlatform(pole);
    // Destroys only the root that carries the Level, so the racer outlives the pole it remembers.
    for (engine::Object* r : roots)
        if (r->GetComponent<Level>()) engine::Engine::Destroy(r);
    Frame(2);
    EXPECT_EQ(c->GetLastPlatform(), nullptr);
    c->ResetRacer();
    auto again = LoadFixture("props.json");
    PolePlatform* fresh = nullptr;
    // The old pole went with its level, so the search finds the reloaded one. From here on the
    // pointer named pole is stale and must not be used.
    for (PolePlatform* p : engine::Engine::FindObjectsOfType<PolePlatform>()) fresh = p;
    ASSERT_NE(fresh, nullptr);
    c->isGamePlaying = true;
    c->UpdateState(PlayerState::OnAir);
    c->PlaceAt({230, 4, 0});
    poles->StartPole(fresh);
    EXPECT_EQ(c->GetState(), PlayerState::OnPole);
}

// Enters each ride through the collision router and leaves it by a tap. zeroVelocity says whether
// entry stops the body, areaBack whether entry ends an active area force.
TEST_F(RacerTest, RideEntryTable) {
    LoadFixture("props.json");
    StartRace();
    Controller* c = Racer();
    struct Case {
        const char* prop;
        PlayerState state;
        const char* flag;
        bool zeroVelocity;
        bool areaBack;
    } cases[] = {
        {"swing", PlayerState::OnSwing, "OnSwing", true, true},
        {"pole", PlayerState::OnPole, "OnPole", true, true},
        {"ladder", PlayerState::OnLadder, "OnLadder", true, true},
        // The zipline's speed factor ends an active area force on the way in.
        {"zipline", PlayerState::OnZipline, "OnZipline", false, true},
        {"airBoots", PlayerState::OnAirBoots, "OnAirBoots", false, false},
    };
    for (auto& tc : cases) {
        SCOPED_TRACE(tc.prop);
        c->ResetRacer();
        c->SetAnimBool("OnAirBoots", false);
        c->isGamePlaying = true;
        c->UpdateState(PlayerState::OnAir);
        c->GetRigidbody()->SetVelocity({4, 2, 0});
        // The speed and the area force are set before entry, so that each ride has something to
        // clear or to keep.
        c->ApplyAreaForce(1.5f, 1.5f, false);
        engine::Collider* col = engine::Engine::Find(tc.prop)->GetComponent<engine::Collider>();
        CollisionManager* router = c->GetComponent<CollisionManager>();
        router->OnTriggerEnter(col);
        router->OnTriggerStay(col);
        EXPECT_EQ(c->GetState(), tc.state);
        EXPECT_TRUE(c->GetAnimBool(tc.flag));
        EXPECT_EQ(Velocity(c) == Vector3::zero(), tc.zeroVelocity);
        // The air boots are the one ride here that keeps the area force, so the test removes it
        // itself before the tap.
        EXPECT_EQ(!c->IsAreaForceApplyed(), tc.areaBack);
        // A tap leaves every one of them.
        c->ResetAreaForce();
        // Puts the last jump well into the past, so that the time since it cannot hold back the
        // tap.
        c->lastJumpTime = -10;
        EXPECT_TRUE(c->Jump());
        EXPECT_EQ(c->GetState(), PlayerState::OnAir);
        EXPECT_FALSE(c->GetAnimBool(tc.flag));
    }
}

// Sends the same results and laps to both racers and counts what reaches analytics and the HUD;
// the computer racer must add nothing.
TEST_F(RacerTest, OnlyTheHumanRacerReportsItsResultAndItsLaps) {
    LoadFixture("flat.json");
    GameManager* gm = engine::Engine::CreateObject("gm")->AddComponent<GameManager>();
    auto* ui = engine::Engine::CreateObject("hud")->AddComponent<GameUI::UiManagerNew>();
    StartRace();
    Controller* human = Racer("Player");
    Controller* ai = Racer("AIPlayer");
    engine::Engine::CreateObject("analytics")->AddComponent<AnalyticsManager>();
    engine::LogCapture log;
    // wins and losses are running totals, since the log is not cleared between cases: rank 1 gives
    // 1 and 0, rank 3 makes it 1 and 1, and the bonus and record runs leave it there.
    struct Case {
        bool bonus, record;
        int rank;
        int wins, losses;
    } cases[] = {{false, false, 1, 1, 0}, {false, false, 3, 1, 1}, {true, false, 1, 1, 1}, {false, true, 2, 1, 1}};
    for (auto& tc : cases) {
        gm->isBonusMode = tc.bonus;
        gm->isRecordMode = tc.record;
        human->OnGameFinished(GameMode::fixedLap, tc.rank);
            ai->OnGameFinished(GameMode::fixedLap, tc.rank);
            EXPECT_EQ(log.Count("Analytic Game Win Map"), tc.wins);
        EXPECT_EQ(log.Count("Analytic Game Lose Map"), tc.losses);
    }
    // Laps reach the HUD from the human racer only; in battle royale only with ShowLapOnBR.
    // (The flow's lap rules run inside each lap event and may finish or eliminate the racer.)
    gm->lapCount = 3;
    gm->gameMode = GameMode::fixedLap;
    ai->OnLapFinished(nullptr);
    // The computer racer goes first, while the counter is still 0, so a single wrong report would
    // show.
    EXPECT_EQ(ui->lapCalls, 0);
    human->OnLapFinished(nullptr);
    EXPECT_EQ(ui->lapCalls, 1);
    EXPECT_EQ(ui->lapIndex, 1);
    EXPECT_EQ(ui->lapTotal, 3);
    gm->gameMode = GameMode::battleRoyale;
    FirebaseController::ShowLapOnBR = false;
    human->OnLapFinished(nullptr);
    // The call count stays at 1 while ShowLapOnBR is off and reaches 2 once it is on, so the
    // setting alone makes the difference.
    EXPECT_EQ(ui->lapCalls, 1);
    FirebaseController::ShowLapOnBR = true;
    human->OnLapFinished(nullptr);
    EXPECT_EQ(ui->lapCalls, 2);
}
