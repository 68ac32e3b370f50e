#include "game/props/PolePlatform.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(PolePlatform);
