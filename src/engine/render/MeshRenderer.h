#pragma once
// A unit shape (box, capsule, sphere, cylinder, quad) drawn with a shared or per-renderer material.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/FrameDesc.h"
#include "engine/render/MaterialLibrary.h"

namespace engine {

class MeshRenderer : public Component {
public:
    enum class Shape { Box = 0, Capsule = 1, Sphere = 2, Cylinder = 3, Quad = 4 };
    Shape shape = Shape::Box;
    std::string material = "Default";  // shared material name
    Color color = Color::white();      // tint
    Vector3 center{};                  // local offset
    Vector3 size{1, 1, 1};             // local scale of the unit shape
    bool castShadows = true;
    template <class V>
    void Fields(V& v) {
        v("shape", shape); v("material", material); v("color", color); v("center", center); v("size", size);
        v("castShadows", castShadows);
    }
    // The shared material, or this renderer's own copy once one was asked for.
    std::shared_ptr<render::Material> sharedMaterial() const { return MaterialLibrary::Get(material); }
    std::shared_ptr<render::Material> instanceMaterial();  // copies the shared one on first use
    bool HasInstanceMaterial() const { return static_cast<bool>(instance); }

private:
    std::shared_ptr<render::Material> instance;
};

}  // namespace engine
