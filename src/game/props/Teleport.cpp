/*
 * Sends a racer to the target object's position with exitDirection as its new run direction;
 * without a target it logs a warning and changes nothing.
 */
#include "game/props/Teleport.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "game/racers/Controller.h"

REGISTER_COMPONENT(Teleport);

void Teleport::TeleportPlayer(Controller* racer) {
    if (!racer) return;
    engine::Object* target = teleportPosition.Get();
    if (!target) {
        engine::Log::Warning("teleport '" + name() + "' has no target; racer left where it is");
        return;
    }
    racer->SetMoveDirection(exitDirection);
    racer->PlaceAt(target->transform().position());
}
