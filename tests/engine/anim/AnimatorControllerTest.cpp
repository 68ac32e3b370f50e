/*
 * Checks how animator graphs are loaded: a malformed file must be refused with a message that
 * pinpoints the mistake, and the racer graph must hold the names, kinds and wiring listed here.
 * The malformed cases vary a small valid graph, are written to a scratch folder and go through
 * AnimatorController::Load, so reading and parsing are exercised together. The racer tests share
 * the controller cached by animtest::RacerController() and assert that it is non-null before using
 * it. They turn names into indexes first, then use those indexes on the controller's parameter,
 * state and transition lists.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <set>

#include "AnimTestSupport.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Scratch folder that lives as long as the object. Keep it as one local object: a copy would hold
// the same path and delete the folder when it dies.
class TempDir {
public:
    TempDir() {
        // The process id keeps test processes running side by side apart, and the object's address
        // separates instances alive at the same time in one process.
        path =
            std::filesystem::temp_directory_path() / ("leapway_anim_" + std::to_string(::getpid()) + "_" +
                                                      std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        // With an error_code, remove_all reports a failed deletion instead of throwing for it. An
        // exception escaping a destructor would end the whole test program, so leftover files are
        // the lesser harm.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path Write(const std::string& name, const std::string& text) const {
        auto file = path / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the text is on disk before the path is returned. Writing the same name again replaces
        // the old contents, which the loop over malformed cases relies on.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    std::filesystem::path path;
};

// A valid two-state graph; each malformed case edits one piece of it.
std::string Graph(const std::string& parameters, const std::string& states, const std::string& transitions) {
    // The arguments are pasted in as the contents of each list, so several items must bring their
    // own commas. The default state is fixed to A, so a graph meant to load has to declare a state
    // of that name.
    return "{\"parameters\": [" + parameters + "], \"defaultState\": \"A\", \"states\": [" + states +
           "], \"transitions\": [" + transitions + "]}";
}
// "Fast" is a bool on purpose: the cases that use it in a "greater" test or as a speed parameter
// fail because of its kind, not because the name is missing.
const std::string kParams = R"({"name": "Go", "kind": "trigger"}, {"name": "Fast", "kind": "bool"})";
const std::string kStates =
    R"({"name": "A", "pose": "Idle", "duration": 1}, {"name": "B", "pose": "Run", "duration": 1})";
const std::string kTransition =
    R"({"from": "A", "to": "B", "conditions": [{"parameter": "Go", "op": "if"}]})";

}  // namespace

TEST(AnimatorController, MalformedFilesNameTheFileAndTheItem) {
    struct Case {
        const char* what;
        std::string text;
        // Fragments that must all appear in the message. Positions in them count from 1: in the
        // root-motion case the times run 0, 0.6, 0.4, so the pair that goes back is key 3.
        std::vector<std::string> mentions;
    };
    const std::vector<Case> cases = {
        {"not JSON", "{\"parameters\": [", {"not valid JSON"}},
        {"unknown parameter in a condition",
         Graph(kParams, kStates,
               R"({"from": "A", "to": "B", "conditions": [{"parameter": "Strat", "op": "if"}]})"),
         {"transition 1 (A -> B)", "condition 1", "unknown parameter \"Strat\""}},
        {"transition to a missing state",
         Graph(kParams, kStates,
               R"({"from": "A", "to": "Nowhere", "conditions": [{"parameter": "Go", "op": "if"}]})"),
         {"transition 1 (A -> Nowhere)", "unknown state \"Nowhere\""}},
        {"transition from a missing state in a list",
         Graph(kParams, kStates,
               R"({"from": ["A", "Gone"], "to": "B", "conditions": [{"parameter": "Go", "op": "if"}]})"),
         {"transition 1", "unknown state \"Gone\""}},
        {"duration of the wrong type",
         Graph(
             kParams,
             R"({"name": "A", "pose": "Idle", "duration": "fast"}, {"name": "B", "pose": "Run", "duration": 1})",
             kTransition),
         {"state \"A\"", "\"duration\" must be a number"}},
        {"number test on a bool",
         Graph(
             kParams, kStates,
             R"({"from": "A", "to": "B", "conditions": [{"parameter": "Fast", "op": "greater", "threshold": 1}]})"),
         {"transition 1 (A -> B)", "\"greater\"", "bool parameter \"Fast\""}},
        {"bool default given as a number",
         Graph(R"({"name": "Fast", "kind": "bool", "default": 1})", kStates, ""),
         {"parameter \"Fast\"", "\"default\""}},
        {"misspelt field",
         Graph(
             kParams,
             R"({"name": "A", "pose": "Idle", "duration": 1, "speedParamter": "Fast"}, {"name": "B", "pose": "Run", "duration": 1})",
             kTransition),
         {"state \"A\"", "unknown field \"speedParamter\""}},
        {"speed parameter that is not a number",
         Graph(
             kParams,
             R"({"name": "A", "pose": "Idle", "duration": 1, "speedParameter": "Fast"}, {"name": "B", "pose": "Run", "duration": 1})",
             kTransition),
         {"state \"A\"", "\"Fast\" is a bool"}},
        {"unknown pose",
         Graph(kParams, R"({"name": "A", "pose": "Moonwalk", "duration": 1})", ""),
         {"state \"A\"", "unknown pose \"Moonwalk\""}},
        {"state declared twice",
         Graph(kParams, kStates + "," + R"({"name": "B", "pose": "Run", "duration": 2})", ""),
         {"state \"B\" is declared twice"}},
        {"transition that would always fire",
         Graph(kParams, kStates, R"({"from": "A", "to": "B"})"),
         {"transition 1 (A -> B)", "neither conditions nor an exit time"}},
        {"root-motion times going back",
         Graph(
             kParams,
             R"({"name": "A", "pose": "Idle", "duration": 1, "rootMotion": [[0, 0, 0], [0.6, 1, 0], [0.4, 2, 0]]})",
             ""),
         {"state \"A\"", "root-motion key 3"}},
        {"default state missing",
         R"({"parameters": [], "defaultState": "Z", "states": [{"name": "A", "pose": "Idle", "duration": 1}]})",
         {"\"defaultState\"", "\"Z\""}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto file = dir.Write("broken_controller.json", c.text);
        // Created inside the loop and before Load, so it is in place when the message is logged
        // and belongs to this case alone.
        LogCapture log;
        std::string error;
        auto controller = AnimatorController::Load(file, &error);
        EXPECT_EQ(controller, nullptr);
        EXPECT_NE(error.find("broken_controller.json"), std::string::npos) << error;
        for (const std::string& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error;
        // The text handed back through the pointer must also reach the log, for callers that do
        // not look at the error string.
        EXPECT_TRUE(log.Contains(error));
    }

    LogCapture log;
    std::string error;
    // A file that cannot be opened has to follow the same route as a malformed one: null result,
    // and a message naming the file.
    EXPECT_EQ(AnimatorController::Load(dir.path / "absent.json", &error), nullptr);
    EXPECT_NE(error.find("absent.json"), std::string::npos);

    // The unedited graph loads, so every failure above comes from its one edit.
    EXPECT_NE(AnimatorController::Load(dir.Write("good.json", Graph(kParams, kStates, kTransition)), &error),
              nullptr)
        << error;
}

TEST(AnimatorController, RacerGraphDeclaresEveryNameTheGameUses) {
    auto c = animtest::RacerController();
    ASSERT_NE(c, nullptr) << animtest::LoadError();
    using K = AnimatorParameterKind;
    const std::vector<std::pair<const char*, K>> parameters = {
        {"Start", K::Trigger},       {"Motion", K::Trigger},        {"Dance", K::Trigger},
        {"Cry", K::Trigger},         {"Finish", K::Trigger},        {"isSliding", K::Bool},
        {"OnGround", K::Bool},       {"OnWall", K::Bool},           {"isJumped", K::Bool},
        {"isFlipPlatform", K::Bool}, {"OnZipline", K::Bool},        {"OnPole", K::Bool},
        {"OnLadder", K::Bool},       {"OnRope", K::Bool},           {"OnSwing", K::Bool},
        {"OnAirBoots", K::Bool},     {"SpeedMultiplier", K::Float}, {"YVelocity", K::Float},
        {"JumpType", K::Float},      {"DanceType", K::Float},       {"CryType", K::Float},
        {"PoleType", K::Int},
    };
    for (auto& [name, kind] : parameters) {
        int i = c->FindParameter(name);
        // Stops the test on an unknown name, before a negative index could be used on Parameters()
        // below.
        ASSERT_GE(i, 0) << name;
        EXPECT_EQ(c->Parameters()[i].kind, kind) << name;
    }
    // Run's playback rate is multiplied by this parameter, so a default of 1 leaves the cycle at
    // its own duration until something sets it.
    EXPECT_EQ(c->Parameters()[c->FindParameter("SpeedMultiplier")].defaultValue, 1.0);

    for (const char* name :
         {"Idle",       "Run",         "Jump Start", "Jump Loop",  "InAir",  "Double Jump", "Wall Climb",
          "Wall Slide", "Slide Start", "Slide Loop", "Swing Loop", "Rope",   "Pole",        "Ladder",
          "Zipline",    "AirBoots",    "Dance Tree", "Cry",        "Finish", "Motion",      "Loop"})
        EXPECT_GE(c->FindState(name), 0) << name;
    EXPECT_EQ(c->States()[c->DefaultState()].name, "Idle");
    const AnimatorState& motion = c->States()[c->FindState("Motion")];
    EXPECT_TRUE(motion.HasRootMotion());
    EXPECT_TRUE(motion.loop);
}

// A reset sets "Finish" while a race may still show any pose: only Idle and the post-race states may react.
TEST(AnimatorController, RacerGraphTestsFinishOnlyAfterTheRace) {
    auto c = animtest::RacerController();
    ASSERT_NE(c, nullptr) << animtest::LoadError();
    // The trigger and the state share a name but sit in separate lists. Their indexes are
    // unrelated, so each is compared with its own field: a condition's parameter, or a
    // transition's target.
    const int finishTrigger = c->FindParameter("Finish");
    const int finishState = c->FindState("Finish");
    const std::set<int> postRace = {c->FindState("Idle"), c->FindState("Dance Tree"), c->FindState("Cry")};
    for (const AnimatorTransition& t : c->Transitions()) {
        bool testsFinish = false;
        // Collects over the whole condition list, so "Finish" is found whether it is the first
        // condition or a later one.
        for (auto& cond : t.conditions) testsFinish = testsFinish || cond.parameter == finishTrigger;
        if (testsFinish || t.to == finishState) {
            // A transition from any state would also apply in Run, so it is refused outright.
            // Otherwise each listed source must be a post-race state: Dance Tree to Finish passes,
            // while a list containing Run fails and prints the transition's label.
            EXPECT_FALSE(t.fromAny) << t.label;
            for (int from : t.from) EXPECT_TRUE(postRace.count(from)) << t.label;
        }
    }
}
