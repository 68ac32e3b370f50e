#pragma once
// Internal to the engine: how objects, components and the scene loader tell the engine that a tree was
// built, that activity changed or that a component arrived. Game code never calls these.
#include "engine/core/Engine.h"

namespace engine::detail {

class Lifecycle {
public:
    // Awake/OnEnable of a tree built outside CreateObject (the scene loader).
    static void Activate(Object* root) { Engine::Activate(root); }
    static void OnBecameActive(Object* o) { Engine::OnBecameActive(o); }
    static void OnBecameInactive(Object* o) { Engine::OnBecameInactive(o); }
    static void EnableComponent(Component* c) { Engine::EnableComponent(c); }
    static void DisableComponent(Component* c) { Engine::DisableComponent(c); }
    static void QueueStart(Component* c) { Engine::QueueStart(c); }
    static void RegisterComponent(Component* c) { Engine::RegisterComponent(c); }
    // Brackets creation callbacks: a destroy asked for inside waits until the object is fully created.
    static void BeginLifecycle() { Engine::BeginLifecycle(); }
    static void EndLifecycle() { Engine::EndLifecycle(); }
};

}  // namespace engine::detail
