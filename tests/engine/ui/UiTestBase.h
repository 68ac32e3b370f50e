#pragma once
// A clean engine for the UI tests, with the nominal window size put back afterwards.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"

class UiTestBase : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(1.0f / 60);
    }

private:
    static void Clean() {
        engine::Engine::Reset();
        engine::Input::Reset();
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
    }
};
