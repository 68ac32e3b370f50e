/*
 * Finds the part of a coin that spins and passes a collected coin on to CoinManager, which does
 * the counting and pooling.
 */
#include "game/props/Coin.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "game/props/CoinManager.h"

REGISTER_COMPONENT(Coin);

void Coin::Awake() {
    engine::Object* self = gameObject();
    if (engine::Transform* child = transform().childCount() > 0 ? transform().GetChild(0) : nullptr) {
        goldTransform = child->gameObject();
    } else {
        engine::Log::Warning("Coin '" + self->name + "' has no visible child; the coin itself spins");
        goldTransform = self;
    }
}

engine::Transform* Coin::GoldTransform() const {
    // The handle is empty before Awake and when the child is gone; the coin's own transform then
    // stands in, so callers need no null check.
    if (engine::Object* o = goldTransform.Get()) return &o->transform();
    return &transform();
}

void Coin::PoolCoin() {
    if (!CoinManager::instance) {
        engine::Log::Warning("Coin '" + name() + "' collected without a coin manager in the scene");
        return;
    }
    CoinManager::instance->PoolCoin(this);
}
