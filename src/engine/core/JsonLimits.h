#pragma once
// Reading JSON from outside the program (files, stored values): nesting bounded before anything walks
// it, and short excerpts of it for log lines.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::json;

// Deeper than any file or stored value the game writes; deep enough for hand-made levels.
inline constexpr int kMaxJsonDepth = 64;

// Parses outside text. Malformed text, or nesting deeper than maxDepth, gives nullopt and a reason
// ("nested deeper than 64 levels", or the parser's message).
std::optional<Json> ParseJsonBounded(std::string_view text, std::string* error = nullptr, int maxDepth = kMaxJsonDepth);

// Nesting depth of a parsed value (a scalar is 0), counted without recursion; stops past limit.
int JsonDepth(const Json& value, int limit = kMaxJsonDepth);

// At most max bytes of outside text for a log line, cut at a character boundary, with "…" when cut.
std::string Excerpt(std::string_view text, size_t max = 80);
// A parsed value shown the same way; never dumps more than it shows.
std::string ExcerptJson(const Json& value, size_t max = 80);

}  // namespace engine
