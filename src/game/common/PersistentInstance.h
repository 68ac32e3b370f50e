#pragma once
// The one live copy of a component that lives for the whole run: the first claims `instance` and keeps
// its object across scene loads; a later copy (from a reloaded scene) destroys its own object.
#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

// False for a later copy, which must do nothing more.
template <class T>
bool ClaimPersistentInstance(engine::Handle<T>& instance, T* self) {
    if (instance && instance.Get() != self) {
        engine::Engine::Destroy(self->gameObject());
        return false;
    }
    instance = self;
    engine::Engine::DontDestroyOnLoad(self->gameObject());
    return true;
}
