#include "game/props/LadderPlatform.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(LadderPlatform);
