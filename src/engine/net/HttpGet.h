#pragma once
// One HTTP GET that never blocks the frame: libcurl's multi interface, advanced by Poll() once a frame
// from the main loop. No thread of ours, no blocking wait. The easy and multi handles (and with them
// the socket) are released as soon as the transfer ends, and by the destructor if it is still running.
#include <cstddef>
#include <memory>
#include <string>

namespace engine::net {

struct HttpGetOptions {
    double connectTimeoutSeconds = 10;
    double totalTimeoutSeconds = 20;
    // More than this many body bytes stops the transfer; the result says TooLarge.
    size_t maxBodyBytes = 1024;
};

enum class HttpOutcome {
    Pending,
    Response,      // a complete answer: status and body
    TooLarge,      // an answer whose body passed the cap (status is known, body holds the first bytes)
    NetworkError,  // no usable answer: refused, reset, timed out, bad TLS, redirect refused, bad address
};

struct HttpResult {
    HttpOutcome outcome = HttpOutcome::Pending;
    long status = 0;    // the final response's status, 0 when none came
    int curlCode = 0;   // CURLcode of the transfer
    std::string body;   // at most maxBodyBytes
    std::string error;  // a short reason for NetworkError
};

class HttpGet {
public:
    // Starts the request. Only http and https addresses are asked, and redirects may go nowhere else;
    // any other address fails at the first Poll.
    HttpGet(const std::string& url, const HttpGetOptions& options = {});
    ~HttpGet();
    HttpGet(const HttpGet&) = delete;
    HttpGet& operator=(const HttpGet&) = delete;

    // Advances the transfer without waiting; true once it has ended (then result() is final).
    bool Poll();
    bool Done() const { return res.outcome != HttpOutcome::Pending; }
    const HttpResult& result() const { return res; }
    // The address's host, the only part of it that may be logged (the path or query may carry a token).
    const std::string& Host() const { return host; }

private:
    struct Impl;
    void Finish(int curlCode);
    void Release();
    static size_t OnBody(char* data, size_t size, size_t count, void* self);

    std::unique_ptr<Impl> impl;
    HttpResult res;
    HttpGetOptions opts;
    std::string host;
    std::string startError;
    bool overCap = false;
};

}  // namespace engine::net
