/*
 * Registers the component; its speed factor is 0 until one is set.
 */
#include "game/props/FlipPlatform.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(FlipPlatform);
