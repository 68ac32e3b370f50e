/*
 * Registers the figure component by name; its behaviour lives in the header.
 */
#include "engine/render/FigureRenderer.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {

REGISTER_COMPONENT(FigureRenderer);

}  // namespace engine
