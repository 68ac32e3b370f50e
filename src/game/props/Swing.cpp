#include "game/props/Swing.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(Swing);
