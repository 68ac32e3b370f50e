/*
 * Registers an empty marker component with no logic of its own.
 */
#include "game/props/RopeExit.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(RopeExit);
