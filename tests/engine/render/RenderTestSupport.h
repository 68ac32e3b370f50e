#pragma once
// Shared set-up for the tests that need a real window (run them under Xvfb).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"

namespace render_test {

inline std::string AssetsRoot() { return std::string(LEAPWAY_SOURCE_DIR) + "/assets"; }

#define RENDER_SKIP_WITHOUT_DISPLAY()                                                 \
    do {                                                                              \
        if (!engine::render::Window::VideoAvailable())                                \
            GTEST_SKIP() << "no display: render tests need DISPLAY (run under Xvfb)"; \
    } while (0)

// A window with a started renderer; the tests read back what one Render call drew.
class RenderFixture : public ::testing::Test {
protected:
    void Open(int width = 640, int height = 360) {
        engine::render::WindowOptions o;
        o.width = width;
        o.height = height;
        o.resizable = false;
        o.title = "Leapway render test";
        ASSERT_TRUE(window.Create(o));
        ASSERT_TRUE(renderer.Init(AssetsRoot()));
    }
    void TearDown() override {
        renderer.Shutdown();
        window.Destroy();
    }
    engine::render::PixelImage Draw(const engine::render::FrameDesc& frame) {
        renderer.Render(frame, window.Width(), window.Height());
        return engine::render::Screenshot::Read(window.Width(), window.Height());
    }

    engine::render::Window window;
    engine::render::Renderer renderer;
};

// Counts pixels near a colour inside a rectangle (x, y from the bottom-left).
inline int CountNear(const engine::render::PixelImage& img, int x0, int y0, int x1, int y1,
                     bool (*match)(const uint8_t*)) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, img.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, img.width); ++x)
            if (match(img.At(x, y))) ++n;
    return n;
}

}  // namespace render_test
