/*
 * Converts pose kinds to their text and back by scanning one table, so the two directions cannot
 * disagree.
 */
#include "engine/anim/PoseKind.h"

#include <array>
#include <utility>

namespace engine {

namespace {
// A new enumerator needs a row here and a larger 16; without its row it prints as "Idle" and its
// text does not parse.
constexpr std::array<std::pair<PoseKind, std::string_view>, 16> kNames{{
    {PoseKind::Idle, "Idle"},
    {PoseKind::Run, "Run"},
    {PoseKind::Jump, "Jump"},
    {PoseKind::DoubleJump, "DoubleJump"},
    {PoseKind::WallClimb, "WallClimb"},
    {PoseKind::WallSlide, "WallSlide"},
    {PoseKind::Slide, "Slide"},
    {PoseKind::Dance, "Dance"},
    {PoseKind::Cry, "Cry"},
    {PoseKind::Swing, "Swing"},
    {PoseKind::Rope, "Rope"},
    {PoseKind::Pole, "Pole"},
    {PoseKind::Ladder, "Ladder"},
    {PoseKind::Zipline, "Zipline"},
    {PoseKind::AirBoots, "AirBoots"},
    {PoseKind::Finish, "Finish"},
}};
}  // namespace

std::string_view PoseKindName(PoseKind kind) {
    for (auto& [k, name] : kNames)
        if (k == kind) return name;
    return "Idle";
}

std::optional<PoseKind> ParsePoseKind(std::string_view name) {
    for (auto& [k, n] : kNames)
        if (n == name) return k;
    // Matching is exact and case-sensitive, so "run" gives nullopt.
    return std::nullopt;
}

}  // namespace engine
