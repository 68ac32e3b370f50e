#include "game/ui/MainMenuUi.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT_AS(GameUI::MainMenuUi, "MainMenuUi");
