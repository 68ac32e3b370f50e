#include "game/racers/AIPlayerNew.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(AIPlayerNew);
