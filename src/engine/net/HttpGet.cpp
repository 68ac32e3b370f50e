#include "engine/net/HttpGet.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>

namespace engine::net {

struct HttpGet::Impl {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
};

namespace {

void GlobalInit() {
    // Once, on the main thread, before the first handle.
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)ok;
}

long Millis(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return 1;
    return static_cast<long>(std::min(seconds, 3600.0) * 1000.0);
}

// Scheme and host of an address, through curl's own parser so that what we check is what it asks.
bool SplitUrl(const std::string& url, std::string& scheme, std::string& host) {
    CURLU* u = curl_url();
    if (!u) return false;
    bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    char* part = nullptr;
    if (ok && curl_url_get(u, CURLUPART_SCHEME, &part, 0) == CURLUE_OK) {
        scheme = part;
        curl_free(part);
    } else {
        ok = false;
    }
    part = nullptr;
    if (ok && curl_url_get(u, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
        host = part;
        curl_free(part);
    }
    curl_url_cleanup(u);
    return ok;
}

}  // namespace

HttpGet::HttpGet(const std::string& url, const HttpGetOptions& options) : impl(std::make_unique<Impl>()), opts(options) {
    GlobalInit();
    std::string scheme;
    if (!SplitUrl(url, scheme, host)) {
        startError = "not a usable address";
        return;
    }
    if (scheme != "http" && scheme != "https") {
        startError = "only http and https are asked";
        return;
    }
    impl->multi = curl_multi_init();
    impl->easy = curl_easy_init();
    if (!impl->multi || !impl->easy) {
        startError = "no HTTP client";
        return;
    }
    CURL* e = impl->easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    // No signal-based resolver timeouts: signals would reach whatever the game is doing.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Millis(opts.connectTimeoutSeconds));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Millis(opts.totalTimeoutSeconds));
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(e, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
#if LIBCURL_VERSION_NUM >= 0x075700
    // A name lookup still running at a timeout is left to finish on its own instead of being waited
    // for: the lookup thread is libcurl's, and waiting for it would hold the frame.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
#endif
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // One request: the connection is not kept for another.
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Leapway");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpGet::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    if (curl_multi_add_handle(impl->multi, e) != CURLM_OK) startError = "no HTTP client";
}

HttpGet::~HttpGet() { Release(); }

size_t HttpGet::OnBody(char* data, size_t size, size_t count, void* self) {
    auto* g = static_cast<HttpGet*>(self);
    const size_t n = size * count;
    const size_t room = g->opts.maxBodyBytes - std::min(g->opts.maxBodyBytes, g->res.body.size());
    if (n > room) {
        // Stop reading: the rest could be any size. Returning short aborts the transfer; overCap tells
        // that abort apart from a failed one.
        g->res.body.append(data, room);
        g->overCap = true;
        return 0;
    }
    g->res.body.append(data, n);
    return n;
}

bool HttpGet::Poll() {
    if (Done()) return true;
    if (!startError.empty()) {
        res.outcome = HttpOutcome::NetworkError;
        res.error = startError;
        Release();
        return true;
    }
    int running = 0;
    if (curl_multi_perform(impl->multi, &running) != CURLM_OK) {
        Finish(CURLE_FAILED_INIT);
        return true;
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(impl->multi, &left)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == impl->easy) {
            Finish(msg->data.result);
            return true;
        }
    }
    return false;
}

void HttpGet::Finish(int code) {
    res.curlCode = code;
    long status = 0;
    if (impl->easy) curl_easy_getinfo(impl->easy, CURLINFO_RESPONSE_CODE, &status);
    res.status = status;
    if (overCap) {
        res.outcome = HttpOutcome::TooLarge;
    } else if (code == CURLE_OK) {
        res.outcome = HttpOutcome::Response;
    } else {
        res.outcome = HttpOutcome::NetworkError;
        res.error = curl_easy_strerror(static_cast<CURLcode>(code));
    }
    Release();
}

void HttpGet::Release() {
    if (!impl) return;
    if (impl->multi && impl->easy) curl_multi_remove_handle(impl->multi, impl->easy);
    if (impl->easy) curl_easy_cleanup(impl->easy);
    if (impl->multi) curl_multi_cleanup(impl->multi);
    impl->easy = nullptr;
    impl->multi = nullptr;
}

}  // namespace engine::net
