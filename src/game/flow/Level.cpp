#include "game/flow/Level.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(Level);
