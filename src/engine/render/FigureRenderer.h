#pragma once
// A racer figure drawn in the pose of the nearest animator.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// A racer figure drawn from the animator pose found on this object or a parent. The figure stands at
// the object's origin and faces the object's forward (+z), as a character model does.
class FigureRenderer : public Component {
public:
    int character = 0;
    Color skinColor{1.0f, 0.8f, 0.64f, 1.0f};
    Color shirtColor{0.9f, 0.2f, 0.2f, 1.0f};
    std::string shirtTexture;
    // A shared material for the shirt (a skin): when set, its colour and main texture win over the
    // two fields above, so recolouring or retexturing the material shows on every figure wearing it.
    std::string material;
    float scale = 1;
    template <class V>
    void Fields(V& v) {
        v("character", character); v("skinColor", skinColor); v("shirtColor", shirtColor);
        v("shirtTexture", shirtTexture); v("material", material); v("scale", scale);
    }
    void SetMaterial(const std::string& name) { material = name; }
};

}  // namespace engine
