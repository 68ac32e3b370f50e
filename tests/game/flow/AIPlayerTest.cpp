// A computer racer's decisions with scripted random numbers: uniform values are scripted as fractions
// (0 the lower end, 1 the upper end), integer draws as they come.
#include "RaceTestSupport.h"
#include "game/racers/AIPlayerNew.h"
#include "game/racers/TriggerInfo.h"

using engine::Engine;
using engine::Random;

// Tests a computer racer's choices by queueing the random numbers it will draw, so the results
// depend on how many draws a decision makes and in which order. Most tests take a bare brain from
// Brain and either ask it directly for a delay or a choice, or hand it a marker through
// EnterMarker. Entering a marker sets onUpdate when a press is armed, reactionFreezeTime for the
// wait before it, and the double-jump and climb flags. The last test runs the race scene, where
// that state turns into real jumps over a number of frames.
class AIPlayerTest : public RaceTest {
protected:
    // A bare brain: the map index comes from a manager of its own.
    AIPlayerNew* Brain(float hardness, int map = 0) {
        // An existing manager is reused, so the table tests, which call Brain once per case, only
        // change its map index.
        GameManager* gm = Flow() ? Flow() : Engine::CreateObject("gm")->AddComponent<GameManager>();
        gm->currentMapIndex = map;
        auto* ai = Engine::CreateObject("ai")->AddComponent<AIPlayerNew>();
        ai->hardnessLevel = hardness;
        return ai;
    }
    // Returns a delay at the lower and at the upper end of its range. This works only if the delay
    // makes at most one uniform draw per call; a second draw would use up the 1 meant for the
    // other end.
    static std::pair<float, float> Ends(const std::function<float()>& delay) {
        Random::ScriptFloats({0, 1});
        float a = delay(), b = delay();
        return {a, b};
    }
    static engine::Object* Marker(const std::function<void(TriggerInfo&)>& flags) {
        engine::Object* o = Engine::CreateObject("marker");
        o->layer = AIPlayerNew::kMarkerLayer;
        // Null flags leave the marker without a TriggerInfo, which differs from one whose flags
        // are all unset: the entry table expects a freeze of 0 for the first and an unchanged 0.3
        // for the second.
        if (flags) flags(*o->AddComponent<TriggerInfo>());
        return o;
    }
};

TEST_F(AIPlayerTest, DelaysShrinkWithTheLevelAndFollowTheMapTweaks) {
    enum Kind { Delayed, Swing, Climb, First, Min, Second };
    // In the ranges for Delayed, Swing, Climb and First, the lower end is 0.7 of the upper at
    // level 0 (0.28 to 0.4) and 0.4 of it at level 50 (0.1 to 0.25). Second behaves differently:
    // at level 100 it shrinks to a single value that depends on the map, 0.9 on 29 and 1.1 on 26.
    struct Case {
        Kind kind;
        float h;
        int map;
        float lo, hi;
    } cases[] = {
        {Delayed, 50, 0, 0.08f, 0.2f},  {Delayed, 100, 0, 0, 0},     {Delayed, 0, 24, 0.112f, 0.16f},
        {Swing, 50, 24, 0.08f, 0.2f},   {Climb, 50, 0, 0.1f, 0.25f}, {Climb, 0, 21, 0.175f, 0.25f},
        {Climb, 0, 19, 0.28f, 0.4f},    {First, 0, 0, 0.07f, 0.1f},  {Min, 50, 0, 0.05f, 0.05f},
        {Min, 0, 0, 0.1f, 0.1f},        {Second, 50, 0, 0.45f, 0.54f}, {Second, 0, 18, 0.8f, 0.89f},
        {Second, 100, 29, 0.9f, 0.9f},  {Second, 100, 26, 1.1f, 1.1f},
    };
    for (const Case& c : cases) {
        AIPlayerNew* ai = Brain(c.h, c.map);
        std::function<float()> f;
        switch (c.kind) {
            case Delayed: f = [ai] { return ai->GetDelayedJumpDelay(); }; break;
            case Swing: f = [ai] { return ai->GetSwingReleaseDelay(); }; break;
            case Climb: f = [ai] { return ai->GetClimbJumpDelay(); }; break;
            case First: f = [ai] { return ai->GetFirstJumpDelay(); }; break;
            case Min: f = [ai] { return ai->GetMinDelay(); }; break;
            case Second: f = [ai] { return ai->GetSecondJumpDelay(); }; break;
        }
        auto [lo, hi] = Ends(f);
        EXPECT_NEAR(lo, c.lo, 1e-5f) << "kind " << c.kind << " h " << c.h << " map " << c.map;
        EXPECT_NEAR(hi, c.hi, 1e-5f) << "kind " << c.kind << " h " << c.h << " map " << c.map;
    }
}

TEST_F(AIPlayerTest, ChanceRulesAtTheirBoundaries) {
    // The rows sit on both sides of each limit. Optional and trap jumps need a draw above the
    // level, so at level 0 a draw of 0 fails and 1 passes. The best way allows a draw up to the
    // level plus 30, and a double jump that is not optional one up to the level itself.
    struct Case {
        const char* rule;
        float h;
        int map;
        int draw;
        bool result;
    } cases[] = {
        {"optional", 100, 0, 100, false}, {"optional", 0, 0, 0, false},   {"optional", 0, 0, 1, true},
        {"bestWay", 0, 0, 30, true},      {"bestWay", 0, 0, 31, false},   {"bestWay", 70, 0, 100, true},
        {"double", 50, 0, 50, true},      {"double", 50, 0, 51, false},
        {"double", 0, 15, 100, true},     // not optional, map index above 14: no draw at all
        {"doubleOptional", 0, 15, 100, false},
        {"trap", 99, 0, 99, false},       {"trap", 98, 0, 99, true},      {"trap", 100, 0, 99, false},
    };
    for (const Case& c : cases) {
        AIPlayerNew* ai = Brain(c.h, c.map);
        // The row that makes no draw leaves its number in the queue, and the next row would read
        // it first.
        Random::ClearScript();
        Random::ScriptInts({c.draw});
        const std::string rule = c.rule;
        bool got = rule == "optional" ? ai->TakesOptionalJump()
                   : rule == "bestWay" ? ai->TakesBestWay()
                   : rule == "double"  ? ai->WantsDoubleJump(false)
                   : rule == "doubleOptional" ? ai->WantsDoubleJump(true)
                                              : ai->TakesTrapJump();
        EXPECT_EQ(got, c.result) << c.rule << " h " << c.h << " draw " << c.draw;
    }
    AIPlayerNew* ai = Brain(10);
    engine::LogCapture log;
    // The stored level is clamped to 0..100, while the log line keeps the value that was asked
    // for.
    ai->SetAIHardnessLevel(150);
    EXPECT_EQ(ai->hardnessLevel, 100);
    ai->SetAIHardnessLevel(-5);
    EXPECT_EQ(ai->hardnessLevel, 0);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"limit exceeded: 150", "limit exceeded: -5"}));
}

TEST_F(AIPlayerTest, MarkerEntryArmsThePressTheMarkerAsksFor) {
    // The waits agree with the delay ranges at level 50 on map 0: a fraction of 1 gives 0.2 for a
    // delayed jump and 0.25 for a climb. In the last row the fixed minimum of 0.05 wins although
    // the delayed flag is set as well.
    struct Case {
        const char* name;
        std::function<void(TriggerInfo&)> flags;  // nullptr: a marker without TriggerInfo
        std::vector<int> ints;
        float value;  // every uniform draw, as a fraction
        bool armed;
        float freeze;  // reaction freeze after entry; it was 0.3 before
        bool doubleJump, climb;
        float climbFreeze;
    } cases[] = {
        {"bare marker", nullptr, {}, 0, true, 0, false, false, 0},
        {"no flags", [](TriggerInfo&) {}, {}, 0, true, 0.3f, false, false, 0},
        {"delayed", [](TriggerInfo& t) { t.isDelayedJump = true; }, {}, 1, true, 0.2f, false, false, 0},
        {"optional skipped", [](TriggerInfo& t) { t.isOptional = true; }, {40}, 0, false, 0.3f, false, false, 0},
        {"optional taken", [](TriggerInfo& t) { t.isOptional = true; }, {60}, 0, true, 0.3f, false, false, 0},
        {"best way missed", [](TriggerInfo& t) { t.isBestWay = true; }, {90}, 0, false, 0.3f, false, false, 0},
        {"double", [](TriggerInfo& t) { t.isDoubleJump = true; }, {40}, 0, true, 0.02f, true, false, 0},
        {"double sudden", [](TriggerInfo& t) { t.isDoubleJump = t.suddenFirstJumpWhenDoubleJump = true; }, {40}, 1,
         true, 0.05f, true, false, 0},
        {"optional double not chosen", [](TriggerInfo& t) { t.isDoubleJump = t.isOptional = true; }, {10, 60}, 0, true,
         0.3f, false, false, 0},
        {"best way double", [](TriggerInfo& t) { t.isDoubleJump = t.isBestWay = true; }, {80, 60}, 0, true, 0.3f, true,
         false, 0},
        {"trap", [](TriggerInfo& t) { t.isTrap = t.isDoubleJump = true; }, {40, 40}, 0, false, 0.02f, true, false, 0},
        {"climb", [](TriggerInfo& t) { t.isClimbingUp = true; }, {}, 1, true, 0.3f, false, true, 0.25f},
        {"perfect climb", [](TriggerInfo& t) { t.isClimbingUp = t.isPerfectClimbingUp = true; }, {}, 1, true, 0.3f,
         false, true, 0},
        {"min delayed", [](TriggerInfo& t) { t.isMinDelayed = t.isDelayedJump = true; }, {}, 1, true, 0.05f, false,
         false, 0},
    };
    for (const Case& c : cases) {
        AIPlayerNew* ai = Brain(50);
        ai->reactionFreezeTime = 0.3f;
        // 9 is not an expected result in any row, so a climb that fails to write its freeze is
        // noticed, including the perfect climb, which must write 0.
        ai->climbingReactionFreezeTime = 9;
        Random::ClearScript();
        for (int i : c.ints) Random::ScriptInts({i});
        // Three equal fractions cover up to three uniform draws, so a row need not say how many
        // its path makes.
        Random::ScriptFloats({c.value, c.value, c.value});
        ai->EnterMarker(Marker(c.flags));
        EXPECT_EQ(ai->onUpdate, c.armed) << c.name;
        EXPECT_NEAR(ai->reactionFreezeTime, c.freeze, 1e-5f) << c.name;
        EXPECT_EQ(ai->isDoubleJumpActive, c.doubleJump) << c.name;
        EXPECT_EQ(ai->isClimbingUp, c.climb) << c.name;
        // In the other rows climbFreeze is only a filler and is not compared.
        if (c.climb) {
            EXPECT_NEAR(ai->climbingReactionFreezeTime, c.climbFreeze, 1e-5f) << c.name;
        }
    }
}

TEST_F(AIPlayerTest, SwingMarkerArmsAgainOnlyAfterTenUntouchedSeconds) {
    AIPlayerNew* ai = Brain(50);
    // The trap flag is set too, yet the expected arming follows from the entry times alone.
    engine::Object* swing = Marker([](TriggerInfo& t) { t.isSwing = t.isTrap = true; });
    // A refused entry also restarts the wait: 14 is 13 seconds after the arming at 1 but only 9
    // after the entry at 5, so it is refused. 24.5 comes 10.5 seconds after 14 and arms again.
    struct Step {
        float at;
        bool armed;
    } steps[] = {{1, true}, {5, false}, {14, false}, {24.5f, true}, {30, false}};
    for (const Step& s : steps) {
        // Cleared by hand before each entry, so a true value can only come from that entry.
        ai->onUpdate = false;
        engine::Time::timeSinceLevelLoad = s.at;
        ai->EnterMarker(swing);
        EXPECT_EQ(ai->onUpdate, s.armed) << "entry at " << s.at;
    }
    // Leaving another marker keeps the state; leaving the current one drops the rest of the delay.
    ai->onUpdate = true;
    ai->reactionFreezeTime = 0.3f;
    ai->ExitMarker(Marker(nullptr));
    EXPECT_FLOAT_EQ(ai->reactionFreezeTime, 0.3f);
    ai->ExitMarker(swing);
    EXPECT_EQ(ai->reactionFreezeTime, 0);
    // Leaving ends the wait but does not cancel the press, which stays armed.
    EXPECT_TRUE(ai->onUpdate);
}

// A computer racer of the race scene, running after GO, pressing at markers handed to it directly.
TEST_F(AIPlayerTest, PressesComeAfterTheirDelaysAndADoubleJumpAddsASecond) {
    LoadFixture("race/scene.json");
    Frame();
    GameManager* flow = Flow();
    flow->InitGame();
    flow->activePlayerCount = 2;
    bool started = false;
    // Subscribed before StartGame, so the start cannot be missed.
    GameManager::GameStartedEvent.Subscribe([&started](Level*) { started = true; });
    flow->StartGame();
    ASSERT_TRUE(RunUntil([&] { return started; }, 400));
    Frame(10);
    Controller* racer = Racer(1);
    AIPlayerNew* ai = racer->GetComponent<AIPlayerNew>();
    // Level 50 gives the delays expected below: up to 0.2 for the delayed jump and from 0.45 for
    // the second press.
    ai->hardnessLevel = 50;
    // Steps frames until the racer's last jump time changes and returns the new time. After 120
    // frames without a jump it returns -1, which fails the comparisons that follow.
    auto jumpedAt = [&] {
        const float before = racer->GetLastJumpTime();
        for (int f = 0; f < 120; ++f) {
            Frame();
            if (racer->GetLastJumpTime() != before) return racer->GetLastJumpTime();
        }
        return -1.0f;
    };
    // A delayed jump 0.2 s after the entry.
    Random::ScriptFloats({1});
    float t0 = engine::Time::time;
    ai->EnterMarker(Marker([](TriggerInfo& t) { t.isDelayedJump = true; }));
    float jump = jumpedAt();
    EXPECT_NEAR(jump - t0, 0.2f, 0.04f);
    // The press has been used up, so the same marker entry cannot cause another jump.
    EXPECT_FALSE(ai->onUpdate);
    ASSERT_TRUE(RunUntil([&] { return racer->GetState() == PlayerState::OnGround; }, 120));
    // Back to the start, clear of the course's own markers.
    racer->PlaceAt({0, 1, 0});
    racer->ResetVelocity();
    Frame();
    // The racer has to be standing before the next marker, or the first press would come in
    // mid-air and not count as a jump from the ground.
    ASSERT_TRUE(RunUntil([&] { return racer->GetState() == PlayerState::OnGround; }, 60));
    // A double jump: the first press at once, the second 0.45 s later, then no air jump any more.
    Random::ScriptInts({0});
    // Both zeros pick lower ends: 0.02 s before the first press and 0.45 s between the two. The
    // integer 0 is within level 50, so the double jump is chosen.
    Random::ScriptFloats({0, 0});
    t0 = engine::Time::time;
    ai->EnterMarker(Marker([](TriggerInfo& t) { t.isDoubleJump = true; }));
    const float first = jumpedAt();
    EXPECT_NEAR(first - t0, 0.02f, 0.04f);
    // True while the air jump is still available. The second press uses it up, after which this
    // reads false and IsDoubleJumped reads true.
    EXPECT_TRUE(racer->GetDoubleJump());
    const float second = jumpedAt();
    EXPECT_NEAR(second - first, 0.45f, 0.04f);
    EXPECT_FALSE(racer->GetDoubleJump());
    EXPECT_TRUE(racer->IsDoubleJumped());
}
