/*
 * Registers AirBootsPlatform with the component registry; its values and accessors are in the
 * header.
 */
#include "game/props/AirBootsPlatform.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(AirBootsPlatform);
