#include "game/props/Zipline.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(Zipline);
