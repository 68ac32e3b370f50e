#pragma once
// A real window that draws the scene as the game does, for the tests that look at what a scene draws
// (run them under Xvfb). The folder named by the keep-variable given to Open keeps the pictures.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/render/MaterialLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"

class SceneWindow {
public:
    // A window with a started renderer and fresh materials; false when either fails.
    bool Open(const char* title, int width = 640, int height = 360, const char* keepVariable = "LEAPWAY_SCREENSHOT_DIR") {
        keep = keepVariable;
        engine::MaterialLibrary::Clear();
        engine::render::WindowOptions o;
        o.width = width;
        o.height = height;
        o.resizable = false;
        o.title = title;
        return window.Create(o) && renderer.Init(std::string(LEAPWAY_SOURCE_DIR) + "/assets");
    }
    void Close() {
        renderer.Shutdown();
        window.Destroy();
        engine::MaterialLibrary::Clear();
    }
    // The scene as it stands, drawn and read back.
    engine::render::PixelImage Shot(const std::string& name) {
        engine::render::FrameDesc f;
        engine::SceneRenderer::Build(f);
        renderer.Render(f, window.Width(), window.Height());
        engine::render::PixelImage img = engine::render::Screenshot::Read(window.Width(), window.Height());
        if (const char* dir = std::getenv(keep))
            engine::render::Screenshot::SavePng(img, std::string(dir) + "/" + name + ".png");
        return img;
    }
    int Width() const { return window.Width(); }

    // Distinct colours (four bits a channel) in a box given from the top-left.
    static size_t Colours(const engine::render::PixelImage& img, int x, int y, int w, int h) {
        std::set<int> seen;
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx) {
                const uint8_t* p = img.At(xx, img.height - 1 - yy);
                seen.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
            }
        return seen.size();
    }

private:
    const char* keep = "LEAPWAY_SCREENSHOT_DIR";
    engine::render::Window window;
    engine::render::Renderer renderer;
};
