#pragma once
// The scene's directional light, its ambient term and its shadows.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// The scene's sun. The renderer takes the first active one.
class Light : public Component {
public:
    enum Shadows { None = 0, Soft = 1 };
    Shadows shadows = Soft;
    Vector3 direction{0.35f, -0.8f, 0.45f};  // the way the light travels
    Color color{1.0f, 0.97f, 0.92f, 1.0f};
    float intensity = 1;
    Color ambient{0.5f, 0.52f, 0.58f, 1.0f};
    float shadowStrength = 0.55f;  // 0..1, how dark a fully shadowed spot gets
    float shadowDistance = 40.0f;  // from the camera
    template <class V>
    void Fields(V& v) {
        v("shadows", shadows); v("direction", direction); v("color", color); v("intensity", intensity);
        v("ambient", ambient); v("shadowStrength", shadowStrength); v("shadowDistance", shadowDistance);
    }
};

}  // namespace engine
