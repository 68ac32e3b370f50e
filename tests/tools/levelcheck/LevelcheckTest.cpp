// The level checker run as the program CI runs: one small fixture per fault must give that fault's
// line and a failing exit code; the sound fixtures and every shipped level must pass.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "TestSupport.h"

namespace {

std::string Fixture(const std::string& name) {
    return std::string(LEAPWAY_SOURCE_DIR) + "/tests/fixtures/levelcheck/" + name + ".json";
}

testsupport::ProcessResult Check(const std::vector<std::string>& paths) {
    std::vector<std::string> args{LEAPWAY_LEVELCHECK};
    args.insert(args.end(), paths.begin(), paths.end());
    return testsupport::Run(args);
}

struct FaultCase {
    const char* fixture;
    const char* line;              // the fault line after "FILE: "
    const char* absent = nullptr;  // a misleading line the fault must not also give
};

const FaultCase kFaults[] = {
    // The loader's own refusals.
    {"unknown-type", "object 'ground'.components[1]: unknown component type 'Nope'"},
    {"dangling-ref", "object 'level' Level.finishPosition: dangling reference to object 'nowhere'"},
    {"wrong-type", "object 'coinsN' CoinPath.coinDisance: expected a number"},
    // The level's frame.
    {"no-level", "object 'Level': the root object has no Level"},
    {"two-roots", "a level file must have exactly one root object (it has 2)"},
    {"no-start", "object 'Level': Level.startPosition is not set"},
    {"start-in-air", "object 'start': the start does not stand on the ground"},
    {"no-direction", "object 'Level': Level.startDirection must be (1, 0, 0) or (-1, 0, 0)"},
    {"no-route", "object 'agent': no route for the standings"},
    {"route-point-missed", "object 'RoutePoint': the route passes 7.0 from this route point"},
    {"no-finish", "object 'Level': no finish line (LevelFinish)"},
    {"no-teleport-finish", "object 'Level': no teleport finish"},
    {"thin-finish", "object 'finish': the finish line is 0.4 thick along the course"},
    // A finish the route never crosses in its counted direction: the race never ends.
    {"finish-reversed", "object 'finish': LevelFinish.finishDirection (-1.0, 0.0) points against the course: "
                        "racers reach the line running +x"},
    {"finish-vertical", "object 'finish': LevelFinish.finishDirection (0.0, 1.0) lies across the course: "
                        "racers reach the line running +x"},
    {"finish-out-of-reach", "object 'finish': the route never reaches this finish line"},
    // Gold.
    {"no-bonus-gold", "object 'Level': Level.bonusGoldPath is not set"},
    {"empty-gold", "object 'goldN': the normalGoldPath holds no CoinPath"},
    {"zero-spacing", "object 'goldN/coinsN': CoinPath.coinDisance must be above 0"},
    {"coin-in-solid", "object 'goldN/coinsN': a coin at (5.0, -0.5) lies inside the solid 'ground'"},
    {"coins-tiny-spacing", "object 'goldN/coinsN': this CoinPath would lay 700 coins (a spline 7.0 long, one every "
                           "0.01): at most 500 on one path"},
    {"coins-huge-spline", "object 'goldB/coinsB': this CoinPath would lay 2000 coins (a spline 4000.0 long"},
    {"coins-over-bound", "object 'goldB/coinsB': this CoinPath would lay 501 coins"},
    // Props and layers.
    {"zero-factor", "object 'flip': FlipPlatform.speedMultiplier must be above 0"},
    {"force-no-pad", "object 'forceArea': a force area without a pad"},
    {"trigger-on-ground", "object 'speed': a trigger on ground layer 8"},
    {"marker-layer", "object 'marker': a TriggerInfo on layer 10: AI markers belong on layer 11"},
    {"rides-overlap", "object 'ladder': this LadderPlatform trigger overlaps the Zipline 'zip'"},
    {"ramp-backwards", "object 'ramp': this ramp rises against the route: touching it turns a racer back"},
    // The course itself.
    {"bottomless-gap", "object 'Level': nothing solid within 25.0 below the route from (12.5, 1.0) to (15.5, 1.0)"},
    {"gap-no-marker", "object 'Level': the gap at x 12.0 to 16.0 (y 1.0) has no AI marker before it"},
    {"pit-no-way-out", "object 'Level': the pit under the gap at x 12.0 to 16.0 (y 1.0) has no AI marker in it"},
    {"climb-no-marker", "object 'Level': the climb at x 14.0 (y 1.0 to 7.5) has no AI marker or launcher at it"},
    {"route-through-solid", "object 'wall': the route runs through this solid at (18.0, 1.0)"},
    // Rides: each lets its racer off onto solid ground, and a zipline's rail ends in the open.
    {"swing-exit-fall", "object 'SwingGap/SwingPivot/SwingBar': the swing's exit path ends in a fall: a racer let go at "
                        "(25.4, 3.2) never lands on solid ground"},
    {"rope-exit-fall", "object 'Rope/RopeSpawn/rope_platform': the rope's exit path ends in a fall: a racer let go at "
                       "(43.5, 6.0) never lands on solid ground"},
    {"rope-no-exit", "object 'Rope/RopeSpawn/rope_platform': no RopeExit on this rope's climb"},
    {"swing-no-marker", "object 'SwingGap/SwingPivot/SwingBar': no AI marker on this swing's arc"},
    {"airboots-no-marker", "object 'AirBootsBlock/AirBoots': no AI marker over these air boots"},
    {"pole-over-void", "object 'Pole/PoleTrigger': the pole's exit path ends in a fall: nothing solid below the pole"},
    {"pole-no-run-out", "object 'Pole/PoleTrigger': PolePlatform.exitDirection (0.0, 0.0) has no x"},
    {"ladder-no-exit", "object 'Ladder/LadderTrigger': no LadderExit on this ladder's climb"},
    {"ladder-no-top", "object 'Ladder/LadderTrigger': no solid ground to step onto at this ladder's top: a racer let go "
                      "at the LadderExit 'Ladder/LadderExit' at (24.3, 3.0) comes down at (24.3, 1.3)"},
    {"zipline-into-wall", "object 'ZiplineBlock/Zipline': the rail's finish end (34.0, -1.2) is inside the solid 'wall'"},
    {"zipline-zero-factor", "object 'ZiplineBlock/Zipline': Zipline.speedMultiplier must be above 0 (it is 0.0)"},
    // A double-jump gap whose marker asks for a single jump: the best single jump lands in the pit.
    {"gap-too-wide", "object 'Level': the gap at x 16.0 to 24.5 (y 1.0): no jump clears the gap (the farthest jump from "
                     "the AI marker 'DoubleGap/JumpMarker' comes down at (23.5, -0.8))"},
    // A jump from the edge would clear this one, but a plain marker presses as the racer enters it.
    {"gap-marker-too-early", "object 'Level': the gap at x 12.0 to 17.0 (y 1.0): no jump clears the gap (the farthest "
                             "jump from the AI marker 'jump' comes down at (13.5, -0.8))"},
    {"route-doubles-back",
     "object 'route': the route doubles back at point 2 (8.0, 1.0): it runs 14.0 back from point 1 against the run "
     "direction +x (set by Level.startDirection)",
     "the gap at x 16.0 to 12.0"},
};

}  // namespace

TEST(Levelcheck, EachFaultFixtureGivesItsLineAndFails) {
    for (const FaultCase& c : kFaults) {
        const std::string file = Fixture(c.fixture);
        auto r = Check({file});
        EXPECT_EQ(r.exitCode, 1) << c.fixture << ":\n" << r.output;
        EXPECT_NE(r.output.find(file + ": " + c.line), std::string::npos)
            << c.fixture << ": expected\n  " << c.line << "\ngot:\n" << r.output;
        if (c.absent) {
            EXPECT_EQ(r.output.find(c.absent), std::string::npos) << c.fixture << ":\n" << r.output;
        }
    }
}

TEST(Levelcheck, SoundLevelsPass) {
    // ok-turn-back: the course turns back at a direction check and its finish counts in -x;
    // ok-coins-at-bound: a path laying exactly the most coins allowed; ok-double-gap: a gap only a
    // double jump clears, at a double-jump marker; ok-rides: every ride, its climbs and gaps included.
    for (const char* name : {"ok", "ok-gap", "ok-turn-back", "ok-coins-at-bound", "ok-double-gap", "ok-rides"}) {
        auto r = Check({Fixture(name)});
        EXPECT_EQ(r.exitCode, 0) << name << ":\n" << r.output;
        EXPECT_NE(r.output.find("1 level checked, 0 faults"), std::string::npos) << r.output;
    }
    // A folder stands for its level files; the shipped maps must all be sound.
    auto r = Check({std::string(LEAPWAY_SOURCE_DIR) + "/assets/levels"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find(": object '"), std::string::npos) << r.output;
}

// The ride courses the ride tests race on are scenes rather than level files (racers beside the
// level, no standings route, no gold), so the checker reports that and only that: no rule about the
// rides themselves fires on rides that work.
TEST(Levelcheck, WorkingRidesRaiseNoRideFault) {
    const char* notALevelFile[] = {"exactly one root object", "Level.navMesh is not set", "Level.normalGoldPath is not set",
                                   "Level.bonusGoldPath is not set", "no teleport finish", "levels checked", "level checked"};
    for (const char* name : {"ladder-course", "pole-course", "rope", "swing", "zipline-airboots"}) {
        auto r = Check({std::string(LEAPWAY_SOURCE_DIR) + "/tests/fixtures/rides/" + name + ".json"});
        std::istringstream lines(r.output);
        for (std::string line; std::getline(lines, line);) {
            bool expected = false;
            for (const char* e : notALevelFile) expected = expected || line.find(e) != std::string::npos;
            EXPECT_TRUE(expected) << name << ": " << line;
        }
    }
}

TEST(Levelcheck, ReportsEveryFileAndFailsOnAnyFault) {
    auto r = Check({Fixture("ok"), Fixture("no-finish"), Fixture("zero-spacing")});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("3 levels checked, 2 faults"), std::string::npos) << r.output;
    auto missing = Check({Fixture("no-such-level")});
    EXPECT_EQ(missing.exitCode, 1) << missing.output;
    EXPECT_NE(missing.output.find("no such file or folder"), std::string::npos) << missing.output;
    EXPECT_EQ(Check({}).exitCode, 2);
}
