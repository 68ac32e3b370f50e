/*
 * Registers the pole and finds its box on demand.
 */
#include "game/props/PolePlatform.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"

REGISTER_COMPONENT(PolePlatform);

engine::BoxCollider* PolePlatform::Coll() {
    // While no box is found, each call looks again.
    if (!coll) coll = GetComponent<engine::BoxCollider>();
    return coll.Get();
}
