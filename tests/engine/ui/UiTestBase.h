#pragma once
// A clean engine for the UI tests, with the nominal window size put back afterwards.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"

class UiTestBase : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(1.0f / 60);
    }

    // Builds a fixture file of tests/fixtures; a load error fails the test.
    static std::vector<engine::Object*> LoadFixture(const std::string& rel) {
        std::ifstream in(std::string(LEAPWAY_SOURCE_DIR) + "/tests/fixtures/" + rel);
        std::stringstream ss;
        ss << in.rdbuf();
        engine::Json doc = engine::Json::parse(ss.str(), nullptr, false);
        std::vector<std::string> errors;
        auto roots = engine::Scene::LoadJson(doc.is_object() ? doc["objects"] : engine::Json(), rel, nullptr, errors);
        for (auto& e : errors) ADD_FAILURE() << e;
        return roots;
    }

private:
    static void Clean() {
        engine::Engine::Reset();
        engine::Input::Reset();
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
    }
};
