#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/anim/AnimatorController.h"

#ifndef LEAPWAY_SOURCE_DIR
#define LEAPWAY_SOURCE_DIR "."
#endif

namespace animtest {

inline std::filesystem::path RacerControllerPath() {
    return std::filesystem::path(LEAPWAY_SOURCE_DIR) / "assets" / "anim" / "racer.json";
}

// Loaded once; a load failure leaves it null and the message in LoadError().
inline std::string& LoadError() {
    static std::string error;
    return error;
}

inline std::shared_ptr<const engine::AnimatorController> RacerController() {
    static auto controller = engine::AnimatorController::Load(RacerControllerPath(), &LoadError());
    return controller;
}

}  // namespace animtest
