#pragma once
// Turns the live scene into one FrameDesc: camera, sun, sky, meshes, racer figures, effects, world
// labels and the screen UI. Pure data: it makes no GL call, so it runs and is tested headless; only
// the windowed loop hands its result to the Renderer.
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/PoseKind.h"
#include "engine/core/Matrix4.h"
#include "engine/render/FrameDesc.h"

namespace engine {

class Object;
namespace ui {
class TextBase;
}

class SceneRenderer {
public:
    struct Counts {
        int meshes = 0, figures = 0, particles = 0, worldTexts = 0, ui = 0;
    };

    // Clears frame and fills it from every active object of the scene.
    static Counts Build(render::FrameDesc& frame);

    // Bodies move in fixed steps of 0.02 s while frames come every 1/60 s; drawn where the physics put
    // them they would stutter against the smoothly following camera. While installed, each fixed step
    // records where every body ended, and Build draws a body (and what it carries) between its last
    // two steps, a step behind. A body moved outside the step (a teleport, a ride) is drawn where it is.
    static int InstallSmoothing();
    static void RemoveSmoothing(int systemId);

    // The object's full local-to-world matrix (its transform and every parent's).
    static Matrix4 LocalToWorld(const Object* o);
    // The animator's pose kinds and the renderer's share their names.
    static std::optional<render::PoseKind> MapPose(PoseKind kind);
    // The string a text draws and its colour spans: rich text is parsed (colour runs coloured,
    // "&lt;" and "&amp;" literal, other tags drawn as written); other text is drawn literally.
    // How a screen text in a rect (canvas units, origin bottom-left) is drawn: font cut, outline,
    // colour runs, wrapping and shrink-to-fit as the renderer gets them.
    static render::UiTextDesc DescribeText(const ui::TextBase& text, const render::CanvasRect& rect, float alpha = 1);
    static std::string DrawnText(const std::string& text, bool rich, std::vector<render::TextSpan>& spans);
};

}  // namespace engine
