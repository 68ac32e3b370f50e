/*
 * Checks which addresses Application accepts, and that the processes it starts to open them are
 * collected without holding up a frame. The second test points PATH at a temporary folder with a
 * fake xdg-open, opens five addresses while running engine frames, then watches /proc until this
 * process has no children left. It therefore needs Linux, and changes PATH for the whole process
 * while the addresses are opened.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/services/Application.h"

using engine::Application;

TEST(Application, OnlyHttpAndHttpsAddressesAreOpened) {
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org", true},
        {"https://example.org/a;b&c", true},  // no shell: these are plain characters
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://exa mple.org", false},
        {"https://example.org/\n--flag", false},
        {"", false},
    };
    for (auto& c : cases) EXPECT_EQ(Application::IsOpenableUrl(c.url), c.ok) << c.url;
    EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
}

namespace {

// State letters of this process's children, read from /proc.
std::vector<char> ChildStates() {
    std::vector<char> states;
    const std::string self = std::to_string(getpid());
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        // Skips entries without a readable stat line, such as a process that ended after it was
        // listed.
        if (!std::getline(in, stat)) continue;
        // "pid (name) S ppid ...": the name may hold spaces and brackets, so read after the last one.
        auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        std::string ppid;
        if (rest >> state >> ppid && ppid == self) states.push_back(state);
    }
    return states;
}

}  // namespace

TEST(Application, OpenersAreReapedWithoutWaitingForThem) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("leapway-opener-" + std::to_string(getpid()));
    fs::create_directories(dir);
    {
        // Stands in for the browser: outlives the call, so a reaper that waits would hold the frame.
        std::ofstream script(dir / "xdg-open");
        // The exec keeps each opener a single process, and sleep has an absolute path because PATH
        // will hold only this folder.
        script << "#!/bin/sh\nexec /bin/sleep 0.3\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms(0755));
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", dir.c_str(), 1);
    engine::Engine::Reset();

    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(Application::OpenURL("https://example.org/" + std::to_string(i)));
        engine::Engine::RunFrame(1.0f / 60);
    }
    // Each opener sleeps 300 ms, so waiting for even one would break the 250 ms limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    setenv("PATH", savedPath.c_str(), 1);

    std::vector<char> left = ChildStates();
    // Polls for at most 500 × 20 ms = 10 s and stops early once no child is left.
    for (int frame = 0; frame < 500 && !left.empty(); ++frame) {
        engine::Engine::RunFrame(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        left = ChildStates();
    }
    // Z marks a child that has exited but was not waited for, which tells a missed reap from an
    // opener still running.
    EXPECT_EQ(std::count(left.begin(), left.end(), 'Z'), 0) << "zombie openers";
    EXPECT_TRUE(left.empty()) << left.size() << " openers still running after 10 s";
    engine::Engine::Reset();
    fs::remove_all(dir);
}
