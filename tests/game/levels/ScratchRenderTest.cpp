// SCRATCH: renders the shipped levels to PNG for a look (deleted before hand-off).
#include <gtest/gtest.h>
#include <cstdlib>
#include "../../engine/render/RenderTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/SceneComponents.h"
#include "engine/render/SceneRenderer.h"
#include "game/flow/Level.h"

class ScratchRender : public render_test::RenderFixture {};

// Draws six maps in two views each, so a full run leaves twelve images, from /tmp/map01_0.png to
// /tmp/map06_1.png. No image is compared with anything; the one assertion is that each level can
// be instantiated.
TEST_F(ScratchRender, Maps) {
    const char* which = std::getenv("SCRATCH_MAPS");
    // Only the variable's presence counts. Its text is not read, so SCRATCH_MAPS=0 turns the run
    // on as well.
    if (!which) GTEST_SKIP();
    RENDER_SKIP_WITHOUT_DISPLAY();
    Open(2400, 600);
    for (int m = 1; m <= 6; ++m) {
        engine::Engine::Reset();
        engine::Prefab::ClearCache();
        char path[64];
        std::snprintf(path, sizeof path, "levels/map%02d.json", m);
        engine::Object* lvl = engine::Instantiate(engine::PrefabRef{path});
        ASSERT_TRUE(lvl) << path;
        for (int part = 0; part < 2; ++part) {
            engine::Object* cam = engine::Engine::CreateObject("cam");
            auto* c = cam->AddComponent<engine::Camera>();
            c->orthographic = true;
            c->orthographicSize = 20;
            // Part 0 looks at x = 60 and part 1 at x = 200, with the same height and depth.
            cam->transform().SetPosition({60.0f + part * 140.0f, 2, -60});
            engine::Engine::CreateObject("sun")->AddComponent<engine::Light>();
            engine::render::FrameDesc f;
            engine::SceneRenderer::Build(f);
            auto img = Draw(f);
            char out[64];
            std::snprintf(out, sizeof out, "/tmp/map%02d_%d.png", m, part);
            engine::render::Screenshot::SavePng(img, out);
            // This part's camera goes, and one frame runs, before the next part creates its own.
            engine::Engine::Destroy(cam);
            engine::Engine::RunFrame(1 / 60.f);
        }
    }
}
