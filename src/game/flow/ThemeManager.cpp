#include "game/flow/ThemeManager.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(ThemeManager);
