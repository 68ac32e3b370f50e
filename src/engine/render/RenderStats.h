#pragma once
// What the last Render call cost, for the benchmark and the debug overlay.
namespace engine::render {

struct RenderStats {
    double cpuMs = 0.0;  // time spent inside Render, GPU work queued but not waited for
    int drawCalls = 0;
    int meshInstances = 0;  // meshes plus figure parts, after culling
    int triangles = 0;      // in the batches of both passes
    int particles = 0;
    int worldTexts = 0;
    int uiElements = 0;
    int width = 0, height = 0;
    bool shadows = false;
};

}  // namespace engine::render
