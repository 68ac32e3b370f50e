#pragma once
// Stepping the engine and building fixture files, for every test base that runs a scene.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace testsupport {

inline void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::RunFrame(1.0f / 60);
}

// Builds a fixture file of tests/fixtures; every object it makes is a root of the scene, and a load
// error fails the test.
inline std::vector<engine::Object*> LoadFixture(const std::string& rel) {
    std::ifstream in(std::string(LEAPWAY_SOURCE_DIR) + "/tests/fixtures/" + rel);
    std::stringstream ss;
    ss << in.rdbuf();
    engine::Json doc = engine::Json::parse(ss.str(), nullptr, false);
    std::vector<std::string> errors;
    auto roots = engine::Scene::LoadJson(doc.is_object() ? doc["objects"] : engine::Json(), rel, nullptr, errors);
    for (auto& e : errors) ADD_FAILURE() << e;
    return roots;
}

}  // namespace testsupport
