/*
 * Registers BreakForce with the component registry; its kick is computed in the header.
 */
#include "game/props/BreakForce.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(BreakForce);
