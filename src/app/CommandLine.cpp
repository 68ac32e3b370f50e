/*
 * Reads argv into a CommandLine in one pass from left to right. Each flag that takes a value
 * fetches it through the need lambda, which moves the loop index past it. The first problem fills
 * error and ends the pass, so the fields then hold only what was read before it, and a caller has
 * to look at error first.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstdlib>

namespace {
// Succeeds only when the whole string is a number: "12" passes, "12s" and "" do not. For "12s" out
// has already been set to 12, so its value means nothing after false.
bool ParseFloat(const std::string& s, float& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
bool ParseInt(const std::string& s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

std::string CommandLine::Usage() {
    return "usage: leapway [--headless] [--seconds N] [--races N] [--seed S] [--autoplay [--careless]] [--data-dir DIR]\n"
           "               [--screenshot FILE --at SECONDS]... [--window WxH] [--tester] [--verbose]\n"
           "               [--level FILE] [--taps t1,t2,...] [--trace out.csv] [--bench-frames N]\n";
}

CommandLine CommandLine::Parse(int argc, char** argv) {
    CommandLine c;
    // Takes i by reference so that the loop's own ++i lands on the next flag. The next argument is
    // taken whatever it looks like, even when it begins with dashes.
    auto need = [&](int& i, const std::string& flag) -> std::optional<std::string> {
        if (i + 1 >= argc) {
            c.error = flag + " needs a value";
            return std::nullopt;
        }
        return std::string(argv[++i]);
    };
    // Counts the --at flags used so far, which is also the index of the next picture to get a
    // moment.
    size_t ats = 0;
    for (int i = 1; i < argc && c.error.empty(); ++i) {
        std::string a = argv[i];
        if (a == "--headless") c.headless = true;
        else if (a == "--autoplay") c.autoplay = true;
        else if (a == "--careless") c.careless = true;
        else if (a == "--tester") c.tester = true;
        else if (a == "--verbose") c.verbose = true;
        else if (a == "--seconds") {
            // Testing v first keeps the "needs a value" message and avoids reading an empty
            // optional.
            if (auto v = need(i, a); v && !ParseFloat(*v, c.seconds)) c.error = "--seconds: not a number: " + *v;
        } else if (a == "--races") {
            if (auto v = need(i, a); v && !ParseInt(*v, c.races)) c.error = "--races: not an integer: " + *v;
        } else if (a == "--seed") {
            if (auto v = need(i, a)) {
                // Parsed into a local so that c.seed is set only by a complete number. Being
                // unsigned, it refuses "-1"; 0 is a real seed, distinct from no seed.
                unsigned long long s = 0;
                auto r = std::from_chars(v->data(), v->data() + v->size(), s);
                if (r.ec != std::errc() || r.ptr != v->data() + v->size()) c.error = "--seed: not an integer: " + *v;
                else c.seed = s;
            }
        } else if (a == "--data-dir") {
            if (auto v = need(i, a)) c.dataDir = *v;
        } else if (a == "--screenshot") {
            if (auto v = need(i, a)) c.screenshots.push_back({*v, 0});
        } else if (a == "--at") {
            if (auto v = need(i, a)) {
                float at = 0;
                if (!ParseFloat(*v, at)) c.error = "--at: not a number: " + *v;
                else if (ats >= c.screenshots.size()) c.error = "--at " + *v + ": no --screenshot before it";
                else c.screenshots[ats++].at = at;
            }
        } else if (a == "--window") {
            if (auto v = need(i, a)) {
                auto x = v->find('x');
                // Both halves must be whole integers, so "1280x720x2" fails on "720x2". The
                // minimum of 64 also turns away zero and negative sizes.
                if (x == std::string::npos || !ParseInt(v->substr(0, x), c.windowWidth) ||
                    !ParseInt(v->substr(x + 1), c.windowHeight) || c.windowWidth < 64 || c.windowHeight < 64)
                    c.error = "--window: expected WxH, e.g. 1280x720";
            }
        } else if (a == "--level") {
            if (auto v = need(i, a)) c.level = *v;
        } else if (a == "--trace") {
            if (auto v = need(i, a)) c.trace = *v;
        } else if (a == "--bench-frames") {
            if (auto v = need(i, a); v && !ParseInt(*v, c.benchFrames)) c.error = "--bench-frames: not an integer";
        } else if (a == "--taps") {
            if (auto v = need(i, a)) {
                size_t start = 0;
                while (start < v->size()) {
                    size_t comma = v->find(',', start);
                    std::string part = v->substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                    float t;
                    // Empty parts are skipped: "1.5,,3," yields 1.5 and 3. The times keep the
                    // order given; RunLevelTrace sorts them.
                    if (!part.empty()) {
                        if (!ParseFloat(part, t)) { c.error = "--taps: not a number: " + part; break; }
                        c.taps.push_back(t);
                    }
                    if (comma == std::string::npos) break;
                    start = comma + 1;
                }
            }
        } else if (a == "--help" || a == "-h") {
            // A request for help also travels through error, as this exact word.
            c.error = "help";
        } else {
            c.error = "unknown flag: " + a;
        }
    }
    return c;
}
