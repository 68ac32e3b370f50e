/*
 * Creates one state machine per Animator and advances them all from a single engine system. Awake
 * installs that system, builds the machine through a path-keyed controller cache and adds the
 * component to the live list, which EvaluateAll walks each frame until OnDestroy takes it off. An
 * engine reset clears the list and the installed flag, so the next Awake registers the system
 * again.
 */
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
// Live animators in creation order, so the animator phase needs no scene walk.
std::vector<Handle<Animator>>& live() {
    static std::vector<Handle<Animator>> v;
    return v;
}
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
    // A failed load is cached as null too, so later animators with the same path neither read the
    // file nor log again.
    cache()[path] = c;
    return c;
}
}  // namespace

void Animator::EnsureInstalled() {
    if (installed) return;
    installed = true;
    Engine::AddSystem(Phase::Animator, [](float dt) { EvaluateAll(dt); });
    // The static initialiser runs once per process, so repeated installs after resets add no
    // second reset hook.
    static const bool hooked = (Engine::OnReset([] {
                                    installed = false;
                                    live().clear();
                                }),
                                true);
    (void)hooked;
}

void Animator::Awake() {
    EnsureInstalled();
    Machine();
    live().emplace_back(this);
}

void Animator::OnDestroy() {
    std::erase_if(live(), [this](const Handle<Animator>& h) { return !h || h.Get() == this; });
}

AnimatorStateMachine& Animator::Machine() {
    if (!machine) {
        machine = std::make_unique<AnimatorStateMachine>(LoadController(controller));
        machine->applyRootMotion = applyRootMotion;
    }
    return *machine;
}

void Animator::EvaluateAll(float dt) {
    // Animators created during the pass wait for the next frame.
    size_t n = live().size();
    // The second bound guards against the list shrinking while callbacks run.
    for (size_t i = 0; i < n && i < live().size(); ++i)
        if (Animator* a = live()[i].Get(); a && a->isActiveAndEnabled()) a->Machine().Update(dt * a->speed);
}

}  // namespace engine
