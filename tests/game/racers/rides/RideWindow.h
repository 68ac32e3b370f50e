#pragma once
// A real window that draws the scene as the game does, for the rides' drawing tests (run them under
// Xvfb). Set LEAPWAY_RIDE_PNG to a folder to keep the pictures.
#include <cstdlib>
#include <string>

#include "engine/render/MaterialLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"

class RideWindow {
public:
    // A 640x360 window with a started renderer and fresh materials; false when either fails.
    bool Open(const char* title) {
        engine::MaterialLibrary::Clear();
        engine::render::WindowOptions o;
        o.width = 640;
        o.height = 360;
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
        if (const char* dir = std::getenv("LEAPWAY_RIDE_PNG"))
            engine::render::Screenshot::SavePng(img, std::string(dir) + "/" + name + ".png");
        return img;
    }
    int Width() const { return window.Width(); }

private:
    engine::render::Window window;
    engine::render::Renderer renderer;
};
