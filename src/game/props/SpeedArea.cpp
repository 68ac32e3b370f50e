/*
 * Registers the component; its default factor of 1 changes nothing.
 */
#include "game/props/SpeedArea.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(SpeedArea);
