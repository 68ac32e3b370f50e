/*
 * Removes a duplicate at once inside a frame, or in two steps outside it, where
 * FinishDuplicateRemoval destroys the object after its component.
 */
#include "game/flow/RemoveDuplicateObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

void RemoveDuplicateObject(engine::Component& duplicate) {
    engine::Object* o = duplicate.gameObject();
    if (engine::Engine::InFrame()) {
        engine::Engine::Destroy(o);
        return;
    }
    o->SetActive(false);
    engine::Engine::Destroy(&duplicate);
}

void FinishDuplicateRemoval(engine::Component& duplicate) {
    if (engine::Object* o = duplicate.gameObject()) engine::Engine::Destroy(o);
}
