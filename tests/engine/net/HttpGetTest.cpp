// The polled GET on its own: what it refuses before asking, how it reports a body over the cap, what
// it lets be logged, and that dropping it mid-transfer closes its connection.
#include <gtest/gtest.h>

#include <curl/curl.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/net/HttpGet.h"
#include "engine/net/LoopbackHttpServer.h"

namespace {

using engine::net::HttpGet;
using engine::net::HttpOutcome;
using testsupport::LoopbackHttpServer;

// Polls as the frame loop would, for at most a few seconds.
void PollToEnd(HttpGet& g) {
    // The deadline keeps a stalled transfer from hanging the test run. On a timeout this simply
    // returns, and the caller's checks on the result then fail.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!g.Poll() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(HttpGet, AsksOnlyHttpAndHttpsAddresses) {
    const int socketsBefore = testsupport::SocketCount();
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/true", "gopher://127.0.0.1/", "", "not an address",
                            "http://"}) {
        SCOPED_TRACE(url);
        HttpGet g(url);
        EXPECT_FALSE(g.Done()) << "the result comes from a poll, not the constructor";
        EXPECT_TRUE(g.Poll());
        EXPECT_EQ(g.result().outcome, HttpOutcome::NetworkError);
        EXPECT_TRUE(g.result().body.empty());
        EXPECT_FALSE(g.result().error.empty());
    }
    EXPECT_EQ(testsupport::SocketCount(), socketsBefore);
}

TEST(HttpGet, ABodyOverTheCapIsTooLargeNotAFailure) {
    LoopbackHttpServer server([](const LoopbackHttpServer::Conn& c) {
        // One byte over the cap against exactly the cap: 1025 must be refused and 1024 must pass,
        // which pins the limit as inclusive.
        c.Send(LoopbackHttpServer::Answer(200, std::string(c.path == "/big" ? 1025 : 1024, 'x')));
    });
    engine::net::HttpGetOptions o;
    o.maxBodyBytes = 1024;
    HttpGet big(server.Url("/big"), o), fits(server.Url("/fits"), o);
    PollToEnd(big);
    PollToEnd(fits);
    EXPECT_EQ(big.result().outcome, HttpOutcome::TooLarge);
    EXPECT_EQ(big.result().status, 200);
    // The body is cut at the cap, not dropped: 1024 of the 1025 bytes stay readable, along with
    // the status.
    EXPECT_EQ(big.result().body.size(), 1024u);
    EXPECT_EQ(fits.result().outcome, HttpOutcome::Response);
    EXPECT_EQ(fits.result().body, std::string(1024, 'x'));
}

TEST(HttpGet, ShowsOnlyTheHostOfItsAddress) {
    HttpGet g("https://user:pw@switch.example.invalid:8443/path/secret?token=abc#frag");
    EXPECT_EQ(g.Host(), "switch.example.invalid");
}

TEST(HttpGet, DroppedMidTransferItClosesItsConnection) {
    // Both counts are taken before the server exists, because it adds a thread and a listening
    // socket of its own.
    const int threadsBefore = testsupport::ThreadCount();
    const int socketsBefore = testsupport::SocketCount();
    LoopbackHttpServer server([](const LoopbackHttpServer::Conn& c) {
        // No blank line follows the status line, so the response head stays incomplete and Poll()
        // has to keep returning false.
        c.Send("HTTP/1.1 200 OK\r\n");
        c.Hold();
    });
    {
        auto g = std::make_unique<HttpGet>(server.Url());
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (server.requests() == 0 && std::chrono::steady_clock::now() < end) {
            EXPECT_FALSE(g->Poll());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Proves the request had reached the server, so the HttpGet destroyed at the end of this
        // scope really is mid-transfer.
        ASSERT_EQ(server.requests(), 1);
    }
    // Joins the server's thread and closes its sockets, so anything still above the earlier counts
    // belongs to the client.
    server.Stop();
    EXPECT_EQ(testsupport::ThreadCount(), threadsBefore);
    EXPECT_EQ(testsupport::SocketCount(), socketsBefore);
}

// An answer from a server whose certificate nobody vouches for must never be read: if verification
// were off, its "nope" would arrive as a normal answer.
TEST(HttpGet, RefusesAServerWithAnUntrustedCertificate) {
    if (access("/usr/bin/openssl", X_OK) != 0) GTEST_SKIP() << "no openssl to make a certificate";
    int in[2], out[2];
    // Close-on-exec keeps the child from inheriting in[1]; holding its own write end, it would
    // never see its input close. The dup2 copies on 0 and 1 don't carry the flag.
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    const std::string script = std::string(LEAPWAY_SOURCE_DIR) + "/tests/engine/net/self_signed_server.py";
    char* argv[] = {const_cast<char*>("python3"), const_cast<char*>(script.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "python3", &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    // With this write end still open here, read() would not report end of file if the child died
    // early.
    close(out[1]);
    if (spawned != 0) {
        close(in[1]);
        close(out[0]);
        GTEST_SKIP() << "no python3";
    }
    std::string line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char b[64];
        ssize_t n = read(out[0], b, sizeof b);
        if (n <= 0) break;
        line.append(b, static_cast<size_t>(n));
    }
    // atoi gives 0 for empty or non-numeric text, so 0 means no port was announced.
    const int port = std::atoi(line.c_str());
    if (port > 0) {
        HttpGet g("https://127.0.0.1:" + std::to_string(port) + "/");
        PollToEnd(g);
        EXPECT_EQ(g.result().outcome, HttpOutcome::NetworkError);
        EXPECT_EQ(g.result().curlCode, CURLE_PEER_FAILED_VERIFICATION) << g.result().error;
        EXPECT_TRUE(g.result().body.empty());
    }
    close(in[1]);  // the server ends when its input closes
    close(out[0]);
    int status = 0;
    for (int i = 0; i < 200 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // If the loop already reaped the child, this returns -1 rather than 0, so no signal goes to a
    // stale pid.
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    // Checked last because ASSERT returns at once, which would skip closing the pipes and reaping
    // the child.
    ASSERT_GT(port, 0) << "the test server did not start";
}

}  // namespace
