#include "game/racers/Controller.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(Controller);
