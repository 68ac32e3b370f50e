#pragma once
// The sky drawn behind the scene: a colour, a gradient or a tiled texture.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/FrameDesc.h"

namespace engine {

// The sky behind the course.
class Background : public Component {
public:
    render::BackgroundKind kind = render::BackgroundKind::Gradient;
    Color color{0.55f, 0.8f, 1.0f, 1.0f};
    Color topColor{0.35f, 0.65f, 1.0f, 1.0f};
    Color bottomColor{0.8f, 0.93f, 1.0f, 1.0f};
    std::string texture;
    // A shared material to draw from instead: its slots give the colours, its main texture the tiles.
    std::string material;
    template <class V>
    void Fields(V& v) { v("kind", kind); v("color", color); v("topColor", topColor); v("bottomColor", bottomColor); v("texture", texture); v("material", material); }
};

}  // namespace engine
