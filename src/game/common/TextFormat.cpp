/*
 * Formats times, numbers, ranks and colours, and fills placeholders in sentences. Time00 and Hash
 * both round through Hundredths and then split the resulting integer into whole part and decimals,
 * so they always agree on the rounding.
 */
#include "game/common/TextFormat.h"

#include <cmath>
#include <cstdio>

namespace TextFormat {

namespace {
// Hundredths, rounded half away from zero; saturates far outside anything a screen shows.
long long Hundredths(double v) {
    if (!std::isfinite(v)) return 0;
    const double scaled = std::round(std::fabs(v) * 100.0);
    // Converting a double beyond the range of long long is undefined, hence the cap before the
    // cast.
    const long long h = scaled > 9e15 ? static_cast<long long>(9e15) : static_cast<long long>(scaled);
    return v < 0 ? -h : h;
}
}  // namespace

std::string Time00(double seconds) {
    const long long h = Hundredths(seconds);
    const long long a = h < 0 ? -h : h;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%02lld.%02lld", h < 0 ? "-" : "", a / 100, a % 100);
    return buf;
}

std::string Hash(double value) {
    const long long h = Hundredths(value);
    // -0.004 rounds to 0 and leaves here, before a sign is written.
    if (h == 0) return "";
    const long long a = h < 0 ? -h : h;
    std::string out = h < 0 ? "-" : "";
    if (a / 100 > 0) out += std::to_string(a / 100);
    const long long frac = a % 100;
    if (frac != 0) {
        out += '.';
        // 12.05 gives frac 5, whose leading 0 must be written; 12.5 gives frac 50, whose last 0 is
        // dropped.
        out += static_cast<char>('0' + frac / 10);
        if (frac % 10) out += static_cast<char>('0' + frac % 10);
    }
    return out;
}

std::string Rank(int rank) { return std::to_string(rank) + "."; }

std::string ColorHex(const engine::Color& c) {
    auto channel = [](float v) {
        // lround has no defined result for NaN or infinity, so both count as 0.
        if (!std::isfinite(v)) return 0;
        const long r = std::lround(static_cast<double>(v) * 255.0);
        return static_cast<int>(r < 0 ? 0 : r > 255 ? 255 : r);
    };
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", channel(c.r), channel(c.g), channel(c.b));
    return buf;
}

std::string ReplaceEach(std::string_view text, std::string_view placeholder, std::string_view with) {
    // An empty placeholder would match at pos without advancing it, and the loop would never end.
    if (placeholder.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    for (;;) {
        const size_t hit = text.find(placeholder, pos);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(pos, hit - pos));
        out.append(with);
        pos = hit + placeholder.size();
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace TextFormat
