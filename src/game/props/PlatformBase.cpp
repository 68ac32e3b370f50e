#include "game/props/PlatformBase.h"
