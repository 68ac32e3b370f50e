#pragma once
// Internal bookkeeping shared by Object.cpp and Engine.cpp; not for game code.
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine::detail {

struct EngineState {
    std::vector<std::unique_ptr<Object>> objects;  // owner of every object
    std::vector<Object*> roots;                    // root objects in scene order
    std::vector<Component*> components;            // every live component in creation order
    std::vector<Component*> startQueue;
    std::vector<Handle<Object>> destroyQueue;
    std::vector<Handle<Component>> componentDestroyQueue;
    uint64_t nextCreationIndex = 1;
    bool inFrame = false;
};
EngineState& State();
void RemoveRoot(Object* o);
void AddRoot(Object* o, int index = -1);

}  // namespace engine::detail
