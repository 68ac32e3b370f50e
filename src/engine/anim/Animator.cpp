#include "engine/anim/Animator.h"

#include <map>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"

namespace engine {

REGISTER_COMPONENT(Animator);

namespace {
bool installed = false;
std::map<std::string, std::shared_ptr<const AnimatorController>>& cache() {
    static std::map<std::string, std::shared_ptr<const AnimatorController>> c;
    return c;
}
std::shared_ptr<const AnimatorController> LoadController(const std::string& path) {
    auto it = cache().find(path);
    if (it != cache().end()) return it->second;
    std::shared_ptr<const AnimatorController> c;
    if (auto full = Resources::Resolve(path)) {
        std::string error;
        c = AnimatorController::Load(*full, &error);
    }
    if (!c) Log::Error("animator: cannot load '" + path + "'; the model stays in its rest pose");
    cache()[path] = c;
    return c;
}
}  // namespace

void Animator::EnsureInstalled() {
    if (installed) return;
    installed = true;
    Engine::AddSystem(Phase::Animator, [](float dt) { EvaluateAll(dt); });
    Engine::OnReset([] { installed = false; });
}

void Animator::Awake() {
    EnsureInstalled();
    Machine();
}

AnimatorStateMachine& Animator::Machine() {
    if (!machine) {
        machine = std::make_unique<AnimatorStateMachine>(LoadController(controller));
        machine->applyRootMotion = applyRootMotion;
    }
    return *machine;
}

void Animator::EvaluateAll(float dt) {
    for (Animator* a : Engine::FindObjectsOfType<Animator>())
        if (a->isActiveAndEnabled()) a->Machine().Update(dt * a->speed);
}

}  // namespace engine
