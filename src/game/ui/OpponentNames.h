#pragma once
// The table the search screen draws its opponents' names from.
#include <array>
#include <string_view>

namespace GameUI {

inline constexpr int kOpponentNameCount = 288;
extern const std::array<std::string_view, kOpponentNameCount> kOpponentNames;

}  // namespace GameUI
