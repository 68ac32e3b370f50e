/*
 * Registers DirectionCheck with the component registry; the direction it holds is in the header.
 */
#include "game/props/DirectionCheck.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(DirectionCheck);
