#include "game/props/InteractionControl.h"
