/*
 * Registers LightSource as a component; its light behaviour comes from engine::Light.
 */
#include "game/flow/LightSource.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(LightSource);
