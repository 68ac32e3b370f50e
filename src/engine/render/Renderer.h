#pragma once
// Draws one FrameDesc with OpenGL 3.3 core: background, lit instanced meshes and figures with an
// optional soft shadow map, particles, world-space text and the screen-space UI.
#include <memory>
#include <string>

#include "engine/render/FrameDesc.h"
#include "engine/render/RenderStats.h"

namespace engine::render {

class TextRasterizer;

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Call with the window's GL context current. assetsRoot holds sprites/ (SVG files).
    bool Init(const std::string& assetsRoot);
    // Frees GL objects; the context must still be current. Also run by the destructor.
    void Shutdown();
    bool Ready() const;

    // Draws into the default framebuffer at the current window's drawable size.
    void Render(const FrameDesc& frame);
    void Render(const FrameDesc& frame, int pixelWidth, int pixelHeight);

    const RenderStats& Stats() const;
    void SetShadowMapSize(int pixels);
    TextRasterizer* Text();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine::render
