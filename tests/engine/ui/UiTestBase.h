#pragma once
// A clean engine for the UI tests, with the nominal window size put back afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"

class UiTestBase : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Frame(int n = 1) { testsupport::Frames(n); }

    // Builds a fixture file of tests/fixtures; a load error fails the test.
    static std::vector<engine::Object*> LoadFixture(const std::string& rel) { return testsupport::LoadFixture(rel); }

private:
    static void Clean() {
        engine::Engine::Reset();
        engine::Input::Reset();
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
    }
};
