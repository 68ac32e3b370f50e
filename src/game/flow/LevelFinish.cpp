/*
 * Resolves where a teleport finish leads, falling back to the finish's own position.
 */
#include "game/flow/LevelFinish.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(LevelFinish);

engine::Vector3 LevelFinish::GetTeleportPosition() const {
    engine::Object* t = teleportPosition.Get();
    return t ? t->transform().position() : transform().position();
}
