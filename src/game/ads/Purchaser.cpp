/*
 * Registers a component that adds no behaviour of its own.
 */
#include "game/ads/Purchaser.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(Purchaser);
