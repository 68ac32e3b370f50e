/*
 * Registers the marker component; its header holds only plain data.
 */
#include "game/racers/TriggerInfo.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(TriggerInfo);
