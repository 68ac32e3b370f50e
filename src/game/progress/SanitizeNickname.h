#pragma once
// The nickname is typed by the player and read back from the store, so it is untrusted text.
#include <string>
#include <string_view>

inline constexpr size_t kNicknameMaxCodePoints = 20;

// Valid UTF-8 of at most kNicknameMaxCodePoints code points, with control characters (C0, DEL, C1)
// removed. Bytes that do not form a valid sequence are dropped.
std::string SanitizeNickname(std::string_view text);
