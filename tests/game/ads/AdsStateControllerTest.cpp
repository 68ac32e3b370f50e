// The ads switch against a real server on 127.0.0.1 that answers well, badly or not at all. Every
// case runs the engine's frame loop while the request is out and checks that no frame waited on it,
// that the switch ends on or off as it should with one line saying so, and that nothing of the
// request (a thread, a socket) outlives it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "GameTestBase.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/LoopbackHttpServer.h"
#include "engine/services/Prefs.h"
#include "engine/services/ServiceSettings.h"
#include "game/ads/AdsMediationController.h"
#include "game/ads/AdsStateController.h"

namespace {

using testsupport::LoopbackHttpServer;
using Conn = LoopbackHttpServer::Conn;

// The tests check whether this key exists and ignore its value: present means the switch ended on,
// absent means the next launch asks again.
constexpr const char* kKey = "CHECKED_STs";

struct Case {
    const char* name;
    LoopbackHttpServer::Script script;  // none: nothing listens on the port
    // True for a yes and also for a request that fails, whether by error status, timeout, refusal
    // or a cut-off body. False is expected where a 200 answer carries some other body, the 50 MB
    // one included.
    bool adsOn;
    int requests = 1;  // a followed redirect asks again
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in failure
// messages instead of the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The body is captured by value because the script runs after this call has returned.
LoopbackHttpServer::Script Body(std::string body) {
    return [body](const Conn& c) { c.Send(LoopbackHttpServer::Answer(200, body)); };
}

// Three spellings count as yes: true, True and TRUE. A trailing newline, a leading space or a byte
// order mark is enough to turn the answer into a no, so trimming the body in the switch would
// break rows here.
const Case kCases[] = {
    {"true", Body("true"), true},
    {"True", Body("True"), true},
    {"TRUE", Body("TRUE"), true},
    {"true_newline", Body("true\n"), false},
    {"space_true", Body(" true"), false},
    {"yes", Body("yes"), false},
    {"one", Body("1"), false},
    {"tRUE", Body("tRUE"), false},
    {"bom_true", Body("\xEF\xBB\xBFtrue"), false},
    {"empty_body", Body(""), false},
    {"malformed_json", Body("{\"ads\": tru"), false},
    {"json_of_wrong_shape", Body("{\"adsOn\": true}"), false},
    {"chunked_true",
     [](const Conn& c) { c.Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\ntr\r\n2\r\nue\r\n0\r\n\r\n"); },
     true},
    {"redirect_then_true",
     [](const Conn& c) {
         // One script serves both requests: /switch gets the 302, the followed /ok gets the yes,
         // which makes the two requests this row expects.
         c.Send(c.path == "/ok" ? LoopbackHttpServer::Answer(200, "true")
                                : LoopbackHttpServer::Answer(302, "", "Location: /ok\r\n"));
     },
     true, 2},
    {"status_404", [](const Conn& c) { c.Send(LoopbackHttpServer::Answer(404, "no")); }, true},
    {"status_500", [](const Conn& c) { c.Send(LoopbackHttpServer::Answer(500, "no")); }, true},
    {"body_50MB",
     [](const Conn& c) {
         // 50u << 20 is 52,428,800 bytes, which is exactly 800 blocks of 65,536, so the loop sends
         // just what Content-Length promised. A failed Send ends the script early when the client
         // hangs up.
         const size_t total = 50u << 20;
         if (!c.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(total) + "\r\n\r\n")) return;
         const std::string block(1 << 16, 'x');
         for (size_t sent = 0; sent < total; sent += block.size())
             if (!c.Send(block)) return;
     },
     false},
    {"headers_never_finish",
     [](const Conn& c) {
         // The blank line that ends the headers is left out and the connection is held, so the
         // client's own timeout has to end the request.
         c.Send("HTTP/1.1 200 OK\r\nX-Slow: 1\r\n");
         c.Hold();
     },
     true},
    {"body_trickles_a_byte_a_second",
     [](const Conn& c) {
         // Bytes leave at about 0, 1, 2 and 3 s, so the last one comes after the 2 s total
         // timeout. Since data keeps arriving, a limit on idle time alone would let this request
         // finish.
         if (!c.Send("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n")) return;
         for (char ch : std::string("true"))
             if (!c.Send(std::string(1, ch)) || !c.Wait(1.0)) return;
     },
     true},
    {"redirect_loop", [](const Conn& c) { c.Send(LoopbackHttpServer::Answer(302, "", "Location: /loop\r\n")); }, true, 6},
    {"redirect_to_file",
     [](const Conn& c) { c.Send(LoopbackHttpServer::Answer(302, "", "Location: file:///etc/hostname\r\n")); }, true},
    {"redirect_to_ftp",
     [](const Conn& c) { c.Send(LoopbackHttpServer::Answer(301, "", "Location: ftp://127.0.0.1/true\r\n")); }, true},
    {"reset_mid_body",
     [](const Conn& c) {
         // Two of the 100 promised bytes go out, and the short wait gives them time to reach the
         // client before the reset, which could otherwise discard them.
         c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\ntr");
         c.Wait(0.1);
         c.Reset();
     },
     true},
    {"short_body_then_close", [](const Conn& c) { c.Send("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\ntr"); }, true},
    {"close_without_answer", [](const Conn&) {}, true},
    {"connection_refused", nullptr, true},
};

// One engine frame, timed. Besides the wall clock it notes the thread's own CPU time and whether the
// thread gave up the processor of its own accord (a blocking call does; being preempted on a busy
// machine does not), so that a long frame can be told apart from a loaded machine.
struct FrameCost {
    double wallMs = 0;
    double cpuMs = 0;
    long blocked = 0;  // voluntary context switches
    // With a budget of 16.7 ms, a 20 ms frame with 3 ms of CPU and no voluntary switch gives
    // false, since the machine took the time. The same frame with one voluntary switch, or with 18
    // ms of CPU, gives true.
    bool WaitedOrWorked(double budgetMs) const { return wallMs >= budgetMs && (blocked > 0 || cpuMs >= budgetMs); }
};

// The wall clock is read innermost, so the cost of the other readings stays out of wallMs.
// RUSAGE_THREAD and the thread CPU clock cover the calling thread alone, so work done on other
// threads is not charged to the frame.
FrameCost TimedFrame() {
    rusage r0{}, r1{};
    timespec c0{}, c1{};
    getrusage(RUSAGE_THREAD, &r0);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
    const auto t0 = std::chrono::steady_clock::now();
    engine::Engine::RunFrame(1.0f / 60);
    const auto t1 = std::chrono::steady_clock::now();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
    getrusage(RUSAGE_THREAD, &r1);
    FrameCost f;
    f.wallMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    // The nanosecond difference may be negative and the sum still holds: from 1 s 900,000,000 ns
    // to 2 s 100,000,000 ns gives 1000 - 800 = 200 ms.
    f.cpuMs = (c1.tv_sec - c0.tv_sec) * 1e3 + (c1.tv_nsec - c0.tv_nsec) / 1e6;
    f.blocked = r1.ru_nvcsw - r0.ru_nvcsw;
    return f;
}

class AdsStateControllerTest : public GameTestBase {
protected:
    void SetUp() override {
        GameTestBase::SetUp();
        // A key left by an earlier test would make the switch skip its request.
        engine::Prefs::DeleteAll();
        engine::ServiceSettings::Reset();
    }
    void TearDown() override {
        engine::ServiceSettings::Reset();
        GameTestBase::TearDown();
    }
    // The 2 s total stays well below the 5 s and 6 s limits of the waiting loops, so a loop that
    // reaches its limit points to a request that ignored its timeout.
    static void UseUrl(const std::string& url) {
        engine::ServiceSettings::Override("adsSwitch", {{"adsStateUrl", url},
                                                        {"connectTimeoutSeconds", 1},
                                                        {"totalTimeoutSeconds", 2}});
    }
    static AdsStateController* Switch() { return AdsStateController::instance.Get(); }
    // Frames until the switch has started and its request (if any) has ended.
    static bool WaitForAnswer() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The frame comes before the first check because a switch that has not started yet also
        // reports no running request and would pass for finished.
        do {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (Switch() && Switch()->RequestRunning() && std::chrono::steady_clock::now() < end);
        // False when the switch is gone or its request still runs after 5 s.
        return Switch() && !Switch()->RequestRunning();
    }
    static int SwitchLines(const engine::LogCapture& log) { return log.Count("ads switch: "); }
};

class AdsSwitchServerTable : public AdsStateControllerTest, public ::testing::WithParamInterface<Case> {};

TEST_P(AdsSwitchServerTable, EndsOnOrOffWithoutHoldingTheFrameOrLeavingAnythingOpen) {
    const Case& c = GetParam();
    // Both counts are taken before the server exists, so the server's own threads and sockets must
    // be gone again when they are compared.
    const int threadsBefore = testsupport::ThreadCount();
    const int socketsBefore = testsupport::SocketCount();
    std::unique_ptr<LoopbackHttpServer> server;
    if (c.script) server = std::make_unique<LoopbackHttpServer>(c.script);
    // The token in the query is there to be looked for in the log: a line that printed the whole
    // address would contain "secret".
    UseUrl(server ? server->Url("/switch?token=secret")
                  : "http://127.0.0.1:" + std::to_string(testsupport::RefusingPort()) + "/switch");

    // Capturing starts before the scene loads, so a line written during the load is counted too.
    engine::LogCapture log;
    const auto begin = std::chrono::steady_clock::now();
    LoadFixture("ads/switch.json");
    ASSERT_TRUE(Switch());
    constexpr double kBudgetMs = 16.7;
    FrameCost worst;
    int frames = 0, slow = 0, preempted = 0;
    // The frame loop as the game runs it, a little faster; the request has 2 s before it gives up.
    do {
        const FrameCost f = TimedFrame();
        if (f.wallMs > worst.wallMs) worst = f;
        // Only slow frames fail the test; preempted ones are printed at the end for information.
        if (f.WaitedOrWorked(kBudgetMs)) ++slow;
        else if (f.wallMs >= kBudgetMs) ++preempted;
        ++frames;
        // This sleep is itself a voluntary switch, so it has to stay outside TimedFrame or it
        // would count as blocking.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (Switch()->RequestRunning() && std::chrono::steady_clock::now() - begin < std::chrono::seconds(6));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // A few more frames give a late second log line or a repeated network start the chance to show
    // up in the counts below.
    Frame(3);
    // Stopping must come before the thread and socket counts; the object itself lives on, so its
    // request total can still be read.
    if (server) server->Stop();

    EXPECT_FALSE(Switch()->RequestRunning()) << "the request outlived its timeout";
    EXPECT_EQ(engine::Prefs::HasKey(kKey), c.adsOn);
    EXPECT_EQ(Switch()->networkInits, c.adsOn ? 1 : 0);
    EXPECT_EQ(AdsMediationController::adsEnabled, c.adsOn);
    EXPECT_EQ(SwitchLines(log), 1) << ::testing::PrintToString(log.Texts());
    EXPECT_EQ(log.Count("secret"), 0) << "only the host is logged";
    EXPECT_EQ(slow, 0) << "a frame blocked or worked for " << worst.wallMs << " ms (" << worst.cpuMs << " ms on the CPU, "
                       << worst.blocked << " waits)";
    EXPECT_EQ(testsupport::ThreadCount(), threadsBefore);
    EXPECT_EQ(testsupport::SocketCount(), socketsBefore);
    if (server) {
        EXPECT_EQ(server->requests(), c.requests);
    }
    std::printf("[ ads switch ] %-32s %s in %.2f s, %d frames, worst frame %.3f ms (%.3f ms CPU), %d preempted\n",
                c.name, c.adsOn ? "on " : "off", seconds, frames, worst.wallMs, worst.cpuMs, preempted);
}

// GoogleTest needs these names to be unique and made of letters, digits and underscores, which
// binds the name of any row added to the table.
INSTANTIATE_TEST_SUITE_P(Server, AdsSwitchServerTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// Cases where the switch must not ask at all.
TEST_F(AdsStateControllerTest, AsksNothingOnceSwitchedOnOrWhenTheMediatorActivatesDirectly) {
    LoopbackHttpServer server(Body("true"));
    UseUrl(server.Url());
    {
        engine::LogCapture log;
        engine::Prefs::SetInt(kKey, 1);
        LoadFixture("ads/switch.json");
        Frame(30);
        EXPECT_EQ(server.requests(), 0);
        EXPECT_EQ(Switch()->networkInits, 0) << "the mediator starts the networks itself on a switched install";
        EXPECT_EQ(SwitchLines(log), 1);
    }
    // The second half needs a clean launch: without deleting the prefs, the key set above would
    // explain the missing request by itself.
    engine::Engine::Reset();
    ResetGameStatics();
    engine::Prefs::DeleteAll();
    {
        LoadFixture("ads/switch.json");
        // Set before any of the 30 frames below runs. Ads end on with the key stored, although the
        // server is ready to answer and is not asked.
        AdsMediationController::instance->activateAdsDirectly = true;
        Frame(30);
        EXPECT_EQ(server.requests(), 0);
        EXPECT_TRUE(engine::Prefs::HasKey(kKey));
        EXPECT_EQ(Switch()->networkInits, 1);
    }
}

TEST_F(AdsStateControllerTest, EmptyAddressTurnsAdsOnWithoutARequest) {
    UseUrl("");
    engine::LogCapture log;
    const int socketsBefore = testsupport::SocketCount();
    LoadFixture("ads/switch.json");
    Frame(1);
    EXPECT_FALSE(Switch()->RequestRunning());
    EXPECT_TRUE(engine::Prefs::HasKey(kKey));
    EXPECT_EQ(Switch()->networkInits, 1);
    EXPECT_TRUE(log.Contains("ads switch: no address set, ads on"));
    EXPECT_EQ(testsupport::SocketCount(), socketsBefore);
}

TEST_F(AdsStateControllerTest, AnAnswerThatIsNotYesAsksAgainOnTheNextLaunch) {
    // Declared before the server, whose script holds a reference to it, so it is destroyed after
    // the server.
    std::atomic<int> n{0};
    LoopbackHttpServer server([&n](const Conn& c) { c.Send(LoopbackHttpServer::Answer(200, n++ == 0 ? "no" : "true")); });
    UseUrl(server.Url());
    // Prefs are deliberately kept between the two launches. Launch 0 gets "no" and must leave the
    // key absent; had it stored the key, launch 1 would not ask and the total would stay at 1.
    for (int launch = 0; launch < 2; ++launch) {
        engine::Engine::Reset();
        ResetGameStatics();
        LoadFixture("ads/switch.json");
        ASSERT_TRUE(WaitForAnswer());
        EXPECT_EQ(engine::Prefs::HasKey(kKey), launch == 1);
    }
    EXPECT_EQ(server.requests(), 2);
}

TEST_F(AdsStateControllerTest, ASecondSwitchDestroysItselfAndTheFirstIsKeptAcrossSceneLoads) {
    LoopbackHttpServer server(Body("true"));
    UseUrl(server.Url());
    LoadFixture("ads/switch.json");
    AdsStateController* first = Switch();
    // The duplicate is added before any frame of the wait, and the single request shows that it
    // did not ask on its own.
    engine::Engine::CreateObject("AdsStateController 2")->AddComponent<AdsStateController>();
    ASSERT_TRUE(WaitForAnswer());
    EXPECT_EQ(Switch(), first);
    EXPECT_EQ(engine::Engine::FindObjectsOfType<AdsStateController>().size(), 1u);
    EXPECT_EQ(server.requests(), 1);
    EXPECT_TRUE(first->gameObject()->dontDestroyOnLoad);
}

TEST_F(AdsStateControllerTest, WithoutAMediatorTheKeyIsStillStored) {
    LoopbackHttpServer server(Body("true"));
    UseUrl(server.Url());
    engine::LogCapture log;
    // A bare object replaces the fixture scene, so there is no mediator to start.
    engine::Engine::CreateObject("AdsStateController")->AddComponent<AdsStateController>();
    ASSERT_TRUE(WaitForAnswer());
    EXPECT_TRUE(engine::Prefs::HasKey(kKey));
    EXPECT_EQ(SwitchLines(log), 1);
    EXPECT_TRUE(log.Contains("no ad mediator"));
}

TEST_F(AdsStateControllerTest, ASwitchTurnedOffMidRequestClosesItsConnection) {
    const int socketsBefore = testsupport::SocketCount();
    LoopbackHttpServer server([](const Conn& c) { c.Hold(); });
    UseUrl(server.Url());
    engine::LogCapture log;
    LoadFixture("ads/switch.json");
    // Waiting until the server has counted the request ensures that the switch is turned off while
    // the answer is pending. The sleep gives the connection real time between frames.
    ASSERT_TRUE(RunUntil([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return server.requests() == 1;
    }));
    Switch()->gameObject()->SetActive(false);
    Frame(2);
    server.Stop();
    EXPECT_FALSE(Switch()->RequestRunning());
    // Unlike a timeout or a refused connection, a cancelled request does not turn ads on.
    EXPECT_FALSE(engine::Prefs::HasKey(kKey));
    EXPECT_EQ(SwitchLines(log), 1);
    EXPECT_EQ(testsupport::SocketCount(), socketsBefore);
}

}  // namespace
