/*
 * Reads JSON text in two passes and makes short excerpts of text and values. The first pass sends
 * parser events to a guard that counts open containers and builds nothing; the second builds the
 * document once the first has accepted the text. Values that already exist are measured with an
 * explicit stack, and the excerpt code checks that depth before it serialises.
 */
#include "engine/core/JsonLimits.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
// Counts nesting while the parser reads; refusing at the limit stops it before it builds deeper.
class DepthGuard : public nlohmann::json_sax<Json> {
public:
    explicit DepthGuard(int maxDepth) : maxDepth(maxDepth) {}
    bool tooDeep = false;
    std::string parseError;

    // Scalars don't change the depth; returning true tells the parser to go on.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Enter(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_array() override { return Leave(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        parseError = ex.what();
        return false;
    }

private:
    // With maxDepth 1, "[[1]]" passes its first bracket at depth 1 and stops at the second, where
    // depth becomes 2.
    bool Enter() {
        if (++depth > maxDepth) {
            tooDeep = true;
            return false;
        }
        return true;
    }
    bool Leave() {
        --depth;
        return true;
    }
    int maxDepth;
    int depth = 0;
};
}  // namespace

std::optional<Json> ParseJsonBounded(std::string_view text, std::string* error, int maxDepth) {
    DepthGuard guard(maxDepth);
    // The last two arguments reject trailing content after the value and reject comments.
    const bool ok = Json::sax_parse(text.begin(), text.end(), &guard, nlohmann::detail::input_format_t::json, true, false);
    if (!ok) {
        if (error)
            *error = guard.tooDeep ? "nested deeper than " + std::to_string(maxDepth) + " levels"
                                   : (guard.parseError.empty() ? std::string("malformed JSON") : guard.parseError);
        return std::nullopt;
    }
    // With exceptions off, a failure comes back as a discarded value, tested below.
    Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        if (error) *error = "malformed JSON";
        return std::nullopt;
    }
    return doc;
}

int JsonDepth(const Json& value, int limit) {
    struct Item {
        const Json* v;
        int depth;
    };
    std::vector<Item> stack{{&value, 0}};
    int deepest = 0;
    while (!stack.empty()) {
        Item it = stack.back();
        stack.pop_back();
        if (!it.v->is_structured()) continue;
        const int d = it.depth + 1;
        deepest = std::max(deepest, d);
        // Children are pushed only from levels within the limit, so an early return gives limit +
        // 1, not the true depth.
        if (deepest > limit) return deepest;
        for (const Json& child : *it.v) stack.push_back({&child, d});
    }
    return deepest;
}

// For max 4, "abcé" has 5 bytes and byte 4 is the second half of é, so cut backs off to 3 and
// gives "abc…". The ellipsis comes on top of max.
std::string Excerpt(std::string_view text, size_t max) {
    if (text.size() <= max) return std::string(text);
    size_t cut = max;
    // Back off to the start of a UTF-8 character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "\xE2\x80\xA6";
}

std::string ExcerptJson(const Json& value, size_t max) {
    // Comes first because dump() recurses into nested values.
    if (JsonDepth(value, kMaxJsonDepth) > kMaxJsonDepth) return "(nested too deeply to show)";
    // dump() of a huge value costs its whole size; show scalars and small values only in full.
    if (value.is_string()) return Excerpt(value.get_ref<const std::string&>(), max);
    if (value.is_structured() && value.size() > max) return value.is_array() ? "[… " + std::to_string(value.size()) + " items]" : "{… " + std::to_string(value.size()) + " keys}";
    // The replace handler substitutes invalid UTF-8, where the default one would throw.
    return Excerpt(value.dump(-1, ' ', false, Json::error_handler_t::replace), max);
}

}  // namespace engine
