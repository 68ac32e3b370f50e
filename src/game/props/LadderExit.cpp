/*
 * Registers an empty marker component that has no behaviour of its own.
 */
#include "game/props/LadderExit.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(LadderExit);
