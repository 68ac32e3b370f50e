/*
 * Registers the press-absorbing component, whose behaviour comes from its base class.
 */
#include "game/ads/NativeAdClickHandler.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(NativeAdClickHandler);
