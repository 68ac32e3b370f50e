/*
 * Registers MeshRenderer and copies the shared material on first request; later edits to the
 * shared one miss that copy.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {

REGISTER_COMPONENT(MeshRenderer);

std::shared_ptr<render::Material> MeshRenderer::instanceMaterial() {
    if (!instance) {
        instance = std::make_shared<render::Material>(*sharedMaterial());
        instance->name += " (Instance)";
    }
    return instance;
}

}  // namespace engine
