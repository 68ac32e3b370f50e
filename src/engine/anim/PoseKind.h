#pragma once
// The body poses the renderer knows how to draw; every animator state names one.
#include <optional>
#include <string_view>

namespace engine {

enum class PoseKind {
    Idle,
    Run,
    Jump,
    DoubleJump,
    WallClimb,
    WallSlide,
    Slide,
    Dance,
    Cry,
    Swing,
    Rope,
    Pole,
    Ladder,
    Zipline,
    AirBoots,
    Finish,
};

// The same text as the enumerator ("WallSlide").
std::string_view PoseKindName(PoseKind kind);
std::optional<PoseKind> ParsePoseKind(std::string_view name);

}  // namespace engine
