#pragma once
// Scene singletons that find a live instance when created remove their own object.
#include "engine/core/Component.h"

// Call from Awake of the duplicate, then from its OnDestroy call FinishDuplicateRemoval.
// Destroying an object outside a frame frees it at once, while the engine is still creating it, so
// there the object is parked inactive and its component goes first; the object follows with it.
void RemoveDuplicateObject(engine::Component& duplicate);
void FinishDuplicateRemoval(engine::Component& duplicate);
