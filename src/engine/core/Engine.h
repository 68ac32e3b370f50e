#pragma once
// The engine: creating and destroying objects, the frame in its fixed order, scenes and systems.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

namespace detail {
class Lifecycle;
}

// Hook points in the frame for the engine's own systems (physics, animator, tweens, UI, render).
enum class Phase { Input, FixedStep, Animator, LateTweens, UiLayout, Render };

class Engine {
public:
    // A new, built, active root object (or child of parent).
    static Object* CreateObject(const std::string& name, Object* parent = nullptr);
    static void Destroy(Object* o);
    static void Destroy(Component* c);
    static void Destroy(Object* o, float seconds);

    // Runs one frame in the fixed order: input, starts, fixed steps, updates, routines, animator,
    // late updates and tweens, UI layout, deferred destroys, render, end-of-frame routines.
    static void RunFrame(float dt);
    // Destroys every object and clears the routines, the clocks and the systems (tests, shutdown).
    static void Reset();

    static std::vector<Object*> RootObjects();
    // Every live object in scene order (roots in order, each depth-first).
    static std::vector<Object*> AllObjects();
    static Object* Find(const std::string& name);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        for (Object* r : RootObjects())
            for (T* c : r->GetComponentsInChildren<T>(includeInactive)) out.push_back(c);
        return out;
    }
    // Every component of a kind in the loaded scene, inactive ones included, root by root; objects
    // kept across loads are not part of the scene.
    template <class T>
    static std::vector<T*> FindObjectsInScene() {
        std::vector<T*> out;
        for (Object* r : RootObjects()) {
            if (r->dontDestroyOnLoad) continue;
            for (T* c : r->GetComponentsInChildren<T>(true)) out.push_back(c);
        }
        return out;
    }
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false) {
        for (Object* r : RootObjects())
            if (T* c = r->GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }

    static void DontDestroyOnLoad(Object* o);
    // Scene files by build index; LoadScene is carried out at the end of the current frame.
    static void SetScenes(std::vector<std::string> paths);
    static void LoadScene(int index);
    static int LoadedSceneIndex();
    // Loads a scene now (start-up, tests). Returns false with the errors logged if the file is refused.
    static bool LoadSceneNow(int index);

    static int AddSystem(Phase phase, std::function<void(float)> fn);
    static void RemoveSystem(int id);

    static bool InFrame();

    // Pauses and resumes the application (window minimise).
    static void SetApplicationPaused(bool paused);
    // Modules with global state (physics worlds, caches) clear it when the engine is reset.
    static void OnReset(std::function<void()> fn);
    // A module's state for the run, made on first use and put back to its defaults at every Reset.
    template <class T>
    static T& StateResetWithEngine() {
        static T state;
        static const bool hooked = (OnReset([] { state = T{}; }), true);
        (void)hooked;
        return state;
    }

private:
    // The engine's own hooks, reached through detail::Lifecycle by objects and the scene loader.
    friend class detail::Lifecycle;
    static void Activate(Object* root);
    static void OnBecameActive(Object* o);
    static void OnBecameInactive(Object* o);
    static void EnableComponent(Component* c);
    static void DisableComponent(Component* c);
    static void Register(Object* o);  // takes ownership of a root-level object allocation
    static void QueueStart(Component* c);
    static void RegisterComponent(Component* c);
    static void BeginLifecycle();
    static void EndLifecycle();

    static bool Runnable(Component* c);
    static void WakeObject(Object* o);
    static void DestroyBatch(const std::vector<Handle<Object>>& requested);
    static void DestroyComponentsBatch(const std::vector<Handle<Component>>& requested);
    static void ProcessDestroys();
    static void RunStarts();
    static void ForEachRunnable(const std::function<void(Component*)>& f);
};

}  // namespace engine
