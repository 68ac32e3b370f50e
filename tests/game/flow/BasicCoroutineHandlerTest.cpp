/*
 * Drives a BasicCoroutineHandler through whole engine frames and checks when its delayed requests
 * call back. The fixture puts one handler in the scene, and each test hands it lambdas that
 * capture local counters by reference, then steps time with Frame and reads those counters. Frame
 * numbers taken from Time::frameCount before a request serve as the zero point for the expected
 * callback frame. Later tests cover the order within a frame, the end of pending requests with
 * their object, a duplicate handler and null callbacks.
 */
#include <string>
#include <vector>

#include "FlowTestSupport.h"
#include "game/flow/BasicCoroutineHandler.h"

using engine::Engine;
using engine::Time;

namespace {
// Writes its update and late update into a shared trace and can make a request from its update.
class Tracer : public engine::Component {
public:
    std::vector<std::string>* trace = nullptr;
    std::function<void()> onFirstUpdate;
    void Update() override {
        trace->push_back("update " + std::to_string(Time::frameCount));
        // The exchange empties the member before the call, so the function runs in the first
        // update only, even though Update runs again each frame.
        if (onFirstUpdate) std::exchange(onFirstUpdate, nullptr)();
    }
    void LateUpdate() override { trace->push_back("late " + std::to_string(Time::frameCount)); }
};
}  // namespace

class BasicCoroutineHandlerTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        runner = Engine::CreateObject("runner")->AddComponent<BasicCoroutineHandler>();
        // Lets the runner live through one frame before a test makes its first request.
        Frame();
    }
    BasicCoroutineHandler* runner = nullptr;
};

TEST_F(BasicCoroutineHandlerTest, WaitUntilTestsFromTheNextFrameAndCallsBackAtTheFirstFalse) {
    for (int waitingFrames : {0, 3}) {
        const uint64_t called = Time::frameCount;
        int tests = 0;
        std::vector<uint64_t> ran;
        // The condition means "keep waiting": true holds the request, the first false releases it.
        // With waitingFrames 3 and a call in frame N, the tests in N+1 to N+3 return true and the
        // fourth, in N+4, returns false, so the callback runs in N+4 after 4 tests.
        runner->WaitUntil([&] { return tests++ < waitingFrames; }, [&] { ran.push_back(Time::frameCount); });
        EXPECT_EQ(tests, 0);
        EXPECT_TRUE(ran.empty());
        // Runs two frames more than needed, so a second callback or a test after the release would
        // show up in the counts.
        Frame(waitingFrames + 3);
        EXPECT_EQ(ran, std::vector<uint64_t>{called + waitingFrames + 1}) << waitingFrames;
        EXPECT_EQ(tests, waitingFrames + 1);
    }
}

TEST_F(BasicCoroutineHandlerTest, UpdateForSecondsEndsOnExactlyTheDuration) {
    struct Case {
        float duration;
        // One second takes 60 or 61 updates, since the summed frame times may land just short of
        // the duration and need one more frame.
        size_t minCalls, maxCalls;
        float last;
    };
    // A negative duration runs like 0 rather than clamping to an empty range.
    for (const Case& c : {Case{0, 1, 1, 0}, Case{1, 60, 61, 1}, Case{-2, 1, 1, 0}}) {
        const uint64_t called = Time::frameCount;
        std::vector<float> values;
        std::vector<uint64_t> frames;
        int completions = 0;
        size_t updatesAtCompletion = 0;
        runner->UpdateForSeconds(
            c.duration,
            [&](float t) {
                values.push_back(t);
                frames.push_back(Time::frameCount);
            },
            [&] {
                ++completions;
                updatesAtCompletion = values.size();
            });
        EXPECT_TRUE(values.empty());
        // Leaves room beyond the 61 updates of the longest case, so extra calls after completion
        // would be seen.
        Frame(70);
        // Stops the test here on an empty list, because front() and back() below need at least one
        // value.
        ASSERT_GE(values.size(), c.minCalls) << c.duration;
        EXPECT_LE(values.size(), c.maxCalls) << c.duration;
        EXPECT_EQ(frames.front(), called + 1);
        // Compared exactly: the last value has to be the duration itself, not the elapsed time
        // that overshot it.
        EXPECT_EQ(values.back(), c.last);
        for (size_t i = 1; i < values.size(); ++i) EXPECT_GT(values[i], values[i - 1]);
        EXPECT_EQ(completions, 1);
        // Equal counts show that completion came after the last update and that no update followed
        // it.
        EXPECT_EQ(updatesAtCompletion, values.size());
    }
}

TEST_F(BasicCoroutineHandlerTest, WaitForSecondsCountsScaledTime) {
    struct Case {
        float scale;
        int frames;
        bool runs;
    };
    // At about 60 frames a second, 0.5 s is some 30 frames at scale 1, so 25 are too few and 35
    // enough. Scale 2 halves that to about 15, and scale 0 stops the wait for good.
    for (const Case& c : {Case{0, 120, false}, Case{1, 25, false}, Case{1, 35, true}, Case{2, 16, true}}) {
        SetUp();
        Time::timeScale = c.scale;
        bool ran = false;
        runner->WaitForSeconds(0.5f, [&] { ran = true; });
        Frame(c.frames);
        EXPECT_EQ(ran, c.runs) << "scale " << c.scale << ", " << c.frames << " frames";
    }
}

TEST_F(BasicCoroutineHandlerTest, EndOfFrameRunsAfterTheFramesUpdatesAndLateUpdates) {
    std::vector<std::string> trace;
    auto* tracer = Engine::CreateObject("tracer")->AddComponent<Tracer>();
    tracer->trace = &trace;
    tracer->onFirstUpdate = [&] {
        runner->WaitForEndOfFrame([&] { trace.push_back("end " + std::to_string(Time::frameCount)); });
    };
    Frame(2);
    // Two frames have run, so the count now names the second and f is the first, in which the
    // request was made. Its "end" entry must sit between that frame's late update and the next
    // frame's update.
    const auto f = Time::frameCount - 1;
    EXPECT_EQ(trace, (std::vector<std::string>{"update " + std::to_string(f), "late " + std::to_string(f),
                                               "end " + std::to_string(f), "update " + std::to_string(f + 1),
                                               "late " + std::to_string(f + 1)}));
}

TEST_F(BasicCoroutineHandlerTest, RequestsDieWithTheRunnersObject) {
    for (bool destroy : {false, true}) {
        SetUp();
        int callbacks = 0;
        runner->WaitForSeconds(0.1f, [&] { ++callbacks; });
        runner->WaitUntil([] { return false; }, [&] { ++callbacks; });
        runner->UpdateForSeconds(1, [&](float) { ++callbacks; }, [&] { ++callbacks; });
        runner->WaitForEndOfFrame([&] { ++callbacks; });
        if (destroy)
            Engine::Destroy(runner->gameObject());
        else
            runner->gameObject()->SetActive(false);
        // Long enough for the 0.1 s wait, and the other requests would have called back within the
        // first frame or two.
        Frame(30);
        EXPECT_EQ(callbacks, 0) << (destroy ? "destroyed" : "deactivated");
        // Deactivating ends the requests but keeps the instance; only destroying the object
        // empties it.
        EXPECT_EQ(static_cast<bool>(BasicCoroutineHandler::Instance), !destroy);
    }
}

TEST_F(BasicCoroutineHandlerTest, SecondRunnerRemovesItselfAndMissingPartsAreSkipped) {
    // Held as a handle, which turns false once the object is gone, where a raw pointer would
    // dangle.
    engine::Handle<engine::Object> second = Engine::CreateObject("runner-2")->AddComponent<BasicCoroutineHandler>()->gameObject();
    Frame();
    EXPECT_FALSE(second);
    EXPECT_EQ(BasicCoroutineHandler::Instance.Get(), runner);

    engine::LogCapture log;
    runner->WaitUntil(nullptr, [] { FAIL() << "a request without a condition must not call back"; });
    runner->UpdateForSeconds(1, nullptr, [] { FAIL() << "a request without an update must not complete"; });
    runner->WaitForSeconds(0, nullptr);
    runner->WaitForEndOfFrame(nullptr);
    runner->WaitUntil([] { return false; }, nullptr);
    Frame(3);
    // Only the missing condition and the missing update are logged as dropped. The three requests
    // whose final callback is null pass without that message.
    EXPECT_EQ(log.Count("request dropped"), 2);
}
