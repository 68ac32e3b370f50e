#include "game/props/Rope.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(Rope);
