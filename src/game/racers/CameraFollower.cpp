#include "game/racers/CameraFollower.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(CameraFollower);
