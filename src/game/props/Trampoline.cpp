/*
 * Registers Trampoline as a component; its behaviour is inline in the header.
 */
#include "game/props/Trampoline.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(Trampoline);
