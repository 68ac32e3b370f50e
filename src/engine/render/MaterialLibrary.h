#pragma once
// The shared materials by name that renderers and figures draw with.
#include <memory>
#include <string>

#include "engine/render/FrameDesc.h"

namespace engine {

// Shared materials by name (assets/materials.json); editing one shows on every renderer using it.
class MaterialLibrary {
public:
    static std::shared_ptr<render::Material> Get(const std::string& name);
    static void Load();  // reads assets/materials.json once; unknown names get a plain white material
    static void Clear();
};

}  // namespace engine
