#pragma once
// A scripted HTTP server on 127.0.0.1 (an ephemeral port) for the HTTP client's tests. One thread
// accepts connections one at a time, reads the request head and hands the socket to the script; the
// script answers however badly it was asked to. Stop() (or the destructor) ends a running script,
// closes every socket and joins the thread, so a test can then count what the client left behind.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace testsupport {

class LoopbackHttpServer {
public:
    struct Conn {
        int fd;
        std::string path;
        const std::atomic<bool>& stop;

        bool Send(const std::string& data) const {
            size_t off = 0;
            while (off < data.size()) {
                if (stop) return false;
                pollfd p{fd, POLLOUT, 0};
                if (poll(&p, 1, 20) <= 0) continue;
                ssize_t n = send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
                if (n <= 0) return false;
                off += static_cast<size_t>(n);
            }
            return true;
        }
        // Waits up to seconds (or until stopped, or the client hangs up); false when the wait was cut.
        bool Wait(double seconds) const {
            const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            while (std::chrono::steady_clock::now() < end) {
                if (stop) return false;
                pollfd p{fd, POLLIN, 0};
                if (poll(&p, 1, 20) > 0) {
                    char b[256];
                    if (recv(fd, b, sizeof b, MSG_DONTWAIT) <= 0) return false;
                }
            }
            return true;
        }
        void Hold() const { Wait(1e9); }
        // Closes with a reset instead of an orderly end.
        void Reset() const {
            linger l{1, 0};
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        }
    };
    using Script = std::function<void(const Conn&)>;

    explicit LoopbackHttpServer(Script s) : script(std::move(s)) {
        listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        bind(listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(listenFd, 16);
        socklen_t len = sizeof a;
        getsockname(listenFd, reinterpret_cast<sockaddr*>(&a), &len);
        portNumber = ntohs(a.sin_port);
        thread = std::thread([this] { Run(); });
    }
    ~LoopbackHttpServer() { Stop(); }

    void Stop() {
        stopFlag = true;
        if (thread.joinable()) thread.join();
        if (listenFd >= 0) close(listenFd);
        listenFd = -1;
    }
    int port() const { return portNumber; }
    int requests() const { return requestCount; }
    std::string Url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(portNumber) + path;
    }

    // A plain answer with a length.
    static std::string Answer(int status, const std::string& body, const std::string& extraHeaders = "") {
        return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
    }

private:
    void Run() {
        while (!stopFlag) {
            pollfd p{listenFd, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            std::string head;
            bool ok = false;
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (!stopFlag && std::chrono::steady_clock::now() < end && head.size() < 16384) {
                pollfd q{fd, POLLIN, 0};
                if (poll(&q, 1, 20) <= 0) continue;
                char b[1024];
                ssize_t n = recv(fd, b, sizeof b, 0);
                if (n <= 0) break;
                head.append(b, static_cast<size_t>(n));
                if (head.find("\r\n\r\n") != std::string::npos) {
                    ok = true;
                    break;
                }
            }
            if (ok) {
                ++requestCount;
                std::string path = "/";
                size_t sp = head.find(' ');
                size_t sp2 = sp == std::string::npos ? sp : head.find(' ', sp + 1);
                if (sp2 != std::string::npos) path = head.substr(sp + 1, sp2 - sp - 1);
                script(Conn{fd, path, stopFlag});
            }
            close(fd);
        }
    }

    Script script;
    int listenFd = -1;
    int portNumber = 0;
    std::atomic<bool> stopFlag{false};
    std::atomic<int> requestCount{0};
    std::thread thread;
};

// What the process holds right now: its threads and its open sockets.
inline int ThreadCount() {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator("/proc/self/task")) (void)e, ++n;
    return n;
}
inline int SocketCount() {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        auto target = std::filesystem::read_symlink(e.path(), ec);
        if (!ec && target.string().rfind("socket:", 0) == 0) ++n;
    }
    return n;
}

// A port on 127.0.0.1 that nothing listens on.
inline int RefusingPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

}  // namespace testsupport
