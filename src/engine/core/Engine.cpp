#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/detail/EngineState.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

namespace detail {
EngineState& State() {
    static EngineState s;
    return s;
}
void RemoveRoot(Object* o) {
    if (!o->isRoot) return;
    o->isRoot = false;
    auto& r = State().roots;
    r.erase(std::remove(r.begin(), r.end(), o), r.end());
}
void AddRoot(Object* o, int index) {
    auto& r = State().roots;
    if (o->isRoot) return;
    o->isRoot = true;
    if (index < 0 || index >= static_cast<int>(r.size()))
        r.push_back(o);
    else
        r.insert(r.begin() + index, o);
}
}  // namespace detail

using detail::State;

namespace {
struct System {
    int id;
    Phase phase;
    std::function<void(float)> fn;
};
std::vector<System> systems;
int nextSystemId = 1;
std::vector<std::string> scenePaths;
int pendingScene = -1;
int loadedScene = -1;
struct TimedDestroy {
    Handle<Object> obj;
    float at;
};
std::vector<TimedDestroy> timedDestroys;
float fixedAccumulator = 0;
std::vector<std::function<void()>> resetHooks;

// The clocks run in double and are published as floats: a float clock summing 1/60 s steps rounds
// every step the same way, so after an hour or two the frame clock and the fixed clock stand seconds
// apart, and a wait begun in a fixed step would run that much longer. A published value changed from
// outside (a reset, a test) is taken over at the next frame.
struct Clock {
    double value = 0;
    double Sync(float published) {
        if (static_cast<float>(value) != published) value = published;
        return value;
    }
};
Clock frameClock, fixedClock, unscaledClock, levelClock;

void RunSystems(Phase p, float dt) {
    // A system may add or remove systems while it runs: walk a snapshot of the phase's ids, and call a
    // copy so that the vector growing never moves the function being executed.
    std::vector<int> ids;
    for (const System& s : systems)
        if (s.phase == p) ids.push_back(s.id);
    for (int id : ids)
        for (const System& s : systems)
            if (s.id == id) {
                std::function<void(float)> fn = s.fn;
                fn(dt);
                break;
            }
}


// Pre-order, without recursion: trees from files can be deep.
template <class F>
void ForEachInTree(Object* root, F&& f) {
    std::vector<Object*> stack{root};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        f(o);
        const auto& ch = o->Children();
        for (size_t i = ch.size(); i-- > 0;) stack.push_back(ch[i]);
    }
}

// Pre-order over a tree that the visit may change: each object's children are read when reached.
template <class F>
void WalkLive(Object* root, F&& visit) {
    struct Frame {
        Object* o;
        size_t next;
    };
    if (!visit(root)) return;
    std::vector<Frame> stack{{root, 0}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next >= top.o->Children().size()) {
            stack.pop_back();
            continue;
        }
        Object* child = top.o->Children()[top.next++];
        if (visit(child)) stack.push_back({child, 0});
    }
}

}  // namespace

bool Engine::Runnable(Component* c) { return c && c->started && !c->destroyed() && c->isActiveAndEnabled(); }

// Awake (once) and OnEnable for the active, enabled components of one object.
void Engine::WakeObject(Object* o) {
    for (size_t i = 0; i < o->Components().size(); ++i) {
        Component* c = o->Components()[i].get();
        if (o->destroyed() || !o->activeInHierarchy()) return;
        if (c->destroyed()) continue;
        if (!c->awoken) {
            c->awoken = true;
            c->Awake();
        }
        if (c->enabled() && !c->destroyed() && !c->enableCalled && !o->destroyed() && o->activeInHierarchy()) {
            c->enableCalled = true;
            c->OnEnable();
            Engine::QueueStart(c);
        }
    }
}

// Private accessors live in Engine as a friend.
void Engine::RegisterComponent(Component* c) {
    auto& st = State();
    c->creationIndex = st.nextCreationIndex++;
    st.components.push_back(c);
}

void Engine::QueueStart(Component* c) {
    if (c->started || c->startQueued) return;
    c->startQueued = true;
    State().startQueue.push_back(c);
}

void Engine::Register(Object* o) {
    auto& st = State();
    o->built = true;
    o->creationIndex = st.nextCreationIndex++;
    st.objects.emplace_back(o);
    if (!o->parentObj) detail::AddRoot(o);
    for (auto& c : o->components) RegisterComponent(c.get());
}

Object* Engine::CreateObject(const std::string& name, Object* parent) {
    auto* o = new Object(name);
    if (parent) {
        o->parentObj = parent;
        parent->children.push_back(o);  // a new leaf changes no one else's activity
    }
    Register(o);
    Activate(o);
    return o;
}

namespace {
int lifecycleDepth = 0;
}

void Engine::BeginLifecycle() { ++lifecycleDepth; }
// A destroy asked for while an object is being created waits for the next frame's destroy phase,
// so the creating call (AddComponent, Instantiate, a scene load) never hands back freed memory.
void Engine::EndLifecycle() { --lifecycleDepth; }

void Engine::Activate(Object* root) {
    if (!root->activeInHierarchy()) return;
    BeginLifecycle();
    struct End { ~End() { Engine::EndLifecycle(); } } end;
    WalkLive(root, [](Object* o) {
        if (o->destroyed() || !o->activeInHierarchy()) return false;
        WakeObject(o);
        return true;
    });
}

void Engine::OnBecameActive(Object* o) { Activate(o); }

void Engine::OnBecameInactive(Object* o) {
    WalkLive(o, [](Object* x) {
        for (size_t i = 0; i < x->components.size(); ++i) {
            Component* c = x->components[i].get();
            if (c->enableCalled && !c->isDestroyed) {
                c->enableCalled = false;
                c->OnDisable();
            }
        }
        Routines::StopAllOnObject(x);
        return true;
    });
}

void Engine::EnableComponent(Component* c) {
    Object* o = c->owner;
    if (!o || !o->built || o->destroyed() || !o->activeInHierarchy() || c->destroyed()) return;
    BeginLifecycle();
    struct End { ~End() { Engine::EndLifecycle(); } } end;
    if (!c->awoken) {
        c->awoken = true;
        c->Awake();
    }
    if (!c->enableCalled && c->enabled() && !c->destroyed()) {
        c->enableCalled = true;
        c->OnEnable();
        QueueStart(c);
    }
}

void Engine::DisableComponent(Component* c) {
    if (c->enableCalled) {
        c->enableCalled = false;
        c->OnDisable();
    }
}

namespace {
int batchDepth = 0;  // destroys asked for inside a batch wait for its end
bool DestroyAtOnce() { return !Engine::InFrame() && lifecycleDepth == 0 && batchDepth == 0; }
}  // namespace

void Engine::Destroy(Object* o) {
    if (!o || o->destroyQueued || o->isDestroyed) return;
    // Every object marked here is destroyed, even one moved out of the tree before the destroy phase.
    auto& queue = State().destroyQueue;
    ForEachInTree(o, [&](Object* x) {
        if (x->destroyQueued) return;
        x->destroyQueued = true;
        for (auto& c : x->components) c->destroyQueued = true;
        queue.emplace_back(x);
    });
    // Outside a frame it goes at once, unless an object is still being created (a destroy from Awake).
    if (DestroyAtOnce()) ProcessDestroys();
}

void Engine::Destroy(Component* c) {
    if (!c || c->destroyQueued || c->isDestroyed) return;
    c->destroyQueued = true;
    State().componentDestroyQueue.emplace_back(c);
    if (DestroyAtOnce()) ProcessDestroys();
}

void Engine::Destroy(Object* o, float seconds) {
    if (!o) return;
    if (seconds <= 0) {
        Destroy(o);
        return;
    }
    timedDestroys.push_back({Handle<Object>(o), Time::time + seconds});
}

// Destroys the trees of the given objects as one batch: callbacks for every object first, memory after,
// and the engine's lists swept once, so that destroying n objects costs O(n).
void Engine::DestroyBatch(const std::vector<Handle<Object>>& requested) {
    auto& st = State();
    std::vector<Object*> tree;
    for (auto& h : requested) {
        Object* o = h.Get();
        if (!o || o->inDestroyBatch) continue;
        ForEachInTree(o, [&](Object* x) {
            if (x->inDestroyBatch) return;
            x->inDestroyBatch = true;
            tree.push_back(x);
        });
    }
    if (tree.empty()) return;
    for (Object* x : tree) {
        x->destroyQueued = true;
        for (size_t i = 0; i < x->components.size(); ++i) {
            Component* c = x->components[i].get();
            c->destroyQueued = true;
            if (c->enableCalled) {
                c->enableCalled = false;
                c->OnDisable();
            }
        }
    }
    for (Object* x : tree)
        for (size_t i = 0; i < x->components.size(); ++i) {
            Component* c = x->components[i].get();
            if (c->awoken && !c->isDestroyed) {
                c->isDestroyed = true;
                c->OnDestroy();
            }
            c->isDestroyed = true;
        }
    bool rootsChanged = false;
    std::vector<Object*> parents;  // live parents that lose children
    for (Object* x : tree) {
        x->isDestroyed = true;
        for (auto& c : x->components) c->InvalidateHandles();
        x->InvalidateHandles();
    }
    for (Object* x : tree) {
        if (x->isRoot) {
            x->isRoot = false;
            rootsChanged = true;
        } else if (Object* p = x->parentObj; p && !p->isDestroyed) {
            parents.push_back(p);
        }
    }
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    for (Object* p : parents) std::erase_if(p->children, [](Object* c) { return c->isDestroyed; });
    if (rootsChanged) std::erase_if(st.roots, [](Object* r) { return r->isDestroyed; });
    Object::HierarchyChanged();
    Routines::StopOrphans();
    std::erase_if(st.components, [](Component* c) { return c->isDestroyed; });
    std::erase_if(st.startQueue, [](Component* c) { return c->isDestroyed; });
    std::erase_if(st.objects, [](const std::unique_ptr<Object>& x) { return x->isDestroyed; });
}

void Engine::DestroyComponentsBatch(const std::vector<Handle<Component>>& requested) {
    auto& st = State();
    std::vector<Component*> done;
    for (auto& h : requested) {
        Component* c = h.Get();
        if (!c || c->isDestroyed) continue;
        if (c->enableCalled) {
            c->enableCalled = false;
            c->OnDisable();
        }
        if (c->awoken) c->OnDestroy();
        c->isDestroyed = true;
        c->InvalidateHandles();
        done.push_back(c);
    }
    if (done.empty()) return;
    Routines::StopOrphans();
    std::erase_if(st.components, [](Component* c) { return c->isDestroyed; });
    std::erase_if(st.startQueue, [](Component* c) { return c->isDestroyed; });
    for (Component* c : done) {
        auto& list = c->owner->components;
        std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
}

void Engine::ProcessDestroys() {
    // A destroy asked for from OnDisable/OnDestroy joins the queue being worked through.
    static bool processing = false;
    if (processing) return;
    processing = true;
    struct Done { ~Done() { processing = false; } } done;
    auto& st = State();
    for (int guard = 0; guard < 64; ++guard) {
        if (st.destroyQueue.empty() && st.componentDestroyQueue.empty()) break;
        auto objs = std::move(st.destroyQueue);
        st.destroyQueue.clear();
        auto comps = std::move(st.componentDestroyQueue);
        st.componentDestroyQueue.clear();
        DestroyComponentsBatch(comps);
        DestroyBatch(objs);
    }
}

void Engine::RunStarts() {
    auto& st = State();
    if (st.startQueue.empty()) return;
    auto queue = std::move(st.startQueue);
    st.startQueue.clear();
    std::stable_sort(queue.begin(), queue.end(),
                     [](Component* a, Component* b) { return a->creationIndex < b->creationIndex; });
    for (Component* c : queue) {
        if (c->isDestroyed) continue;
        c->startQueued = false;
        if (c->started || c->destroyed()) continue;
        if (!c->isActiveAndEnabled()) continue;  // queued again at its next enable
        c->started = true;
        c->Start();
    }
}

void Engine::ForEachRunnable(const std::function<void(Component*)>& f) {
    auto& st = State();
    size_t n = st.components.size();
    for (size_t i = 0; i < n && i < st.components.size(); ++i) {
        Component* c = st.components[i];
        if (Runnable(c)) f(c);
    }
}

bool Engine::InFrame() { return State().inFrame; }

void Engine::RunFrame(float dt) {
    auto& st = State();
    st.inFrame = true;
    dt = std::max(0.0f, dt);
    ++Time::frameCount;
    Time::unscaledDeltaTime = std::min(dt, Time::maximumDeltaTime);
    unscaledClock.Sync(Time::unscaledTime);
    unscaledClock.value += Time::unscaledDeltaTime;
    Time::unscaledTime = static_cast<float>(unscaledClock.value);
    Time::realtimeSinceStartup += dt;
    float scaled = Time::unscaledDeltaTime * Time::timeScale;
    const double frameStart = frameClock.Sync(Time::time);
    fixedClock.Sync(Time::fixedTime);

    // 1. input
    Input::Sample();
    RunSystems(Phase::Input, dt);
    // 2. starts
    RunStarts();
    // 3. fixed steps
    fixedAccumulator += scaled;
    int steps = 0;
    while (fixedAccumulator + 1e-6f >= Time::fixedDeltaTime && steps < Time::maxFixedStepsPerFrame) {
        fixedAccumulator -= Time::fixedDeltaTime;
        ++steps;
        fixedClock.value += Time::fixedDeltaTime;
        Time::fixedTime = static_cast<float>(fixedClock.value);
        Time::inFixedStep = true;
        Time::time = Time::fixedTime;
        Time::deltaTime = Time::fixedDeltaTime;
        ForEachRunnable([](Component* c) { c->FixedUpdate(); });
        RunSystems(Phase::FixedStep, Time::fixedDeltaTime);
        Time::inFixedStep = false;
    }
    if (fixedAccumulator + 1e-6f >= Time::fixedDeltaTime) {
        // The fixed steps could not cover the frame: the frame's clock moves on only as far as they
        // did, so that no FixedUpdate ever reads an earlier time than the Update before it.
        fixedAccumulator = 0;
        scaled = static_cast<float>(std::max(0.0, fixedClock.value - frameStart));
    }
    frameClock.value = frameStart + scaled;
    Time::time = static_cast<float>(frameClock.value);
    Time::deltaTime = scaled;
    levelClock.Sync(Time::timeSinceLevelLoad);
    levelClock.value += scaled;
    Time::timeSinceLevelLoad = static_cast<float>(levelClock.value);
    // 4. updates
    ForEachRunnable([](Component* c) { c->Update(); });
    // 5. routines and delayed calls
    Routines::ResumeFrameWaits();
    for (auto it = timedDestroys.begin(); it != timedDestroys.end();) {
        if (Time::time >= it->at) {
            if (Object* o = it->obj.Get()) Destroy(o);
            it = timedDestroys.erase(it);
        } else {
            ++it;
        }
    }
    // 6. animators
    RunSystems(Phase::Animator, scaled);
    // 7. late updates, tweens
    ForEachRunnable([](Component* c) { c->LateUpdate(); });
    RunSystems(Phase::LateTweens, scaled);
    // 8. UI layout
    RunSystems(Phase::UiLayout, dt);
    // 9. deferred destroys
    ProcessDestroys();
    // 10. render
    RunSystems(Phase::Render, dt);
    // 11. end of frame
    Routines::ResumeEndOfFrame();
    ProcessDestroys();
    st.inFrame = false;
    if (pendingScene >= 0) {
        int idx = pendingScene;
        pendingScene = -1;
        LoadSceneNow(idx);
    }
}

std::vector<Object*> Engine::RootObjects() {
    std::vector<Object*> out;
    for (Object* o : State().roots)
        if (!o->destroyed()) out.push_back(o);
    return out;
}

std::vector<Object*> Engine::AllObjects() {
    std::vector<Object*> out;
    for (Object* r : RootObjects())
        ForEachInTree(r, [&](Object* o) {
            if (!o->destroyed()) out.push_back(o);
        });
    return out;
}

Object* Engine::Find(const std::string& name) {
    for (Object* o : AllObjects())
        if (o->name == name && o->activeInHierarchy()) return o;
    return nullptr;
}

void Engine::DontDestroyOnLoad(Object* o) {
    if (!o) return;
    // Only roots can be kept; a child is kept with its root, as elsewhere.
    Object* r = o;
    while (r->parentObj) r = r->parentObj;
    r->dontDestroyOnLoad = true;
}

void Engine::SetScenes(std::vector<std::string> paths) { scenePaths = std::move(paths); }
void Engine::LoadScene(int index) { pendingScene = index; }
int Engine::LoadedSceneIndex() { return loadedScene; }

bool Engine::LoadSceneNow(int index) {
    if (index < 0 || index >= static_cast<int>(scenePaths.size())) {
        Log::Error("LoadScene: no scene with index " + std::to_string(index));
        return false;
    }
    bool wasInFrame = State().inFrame;
    State().inFrame = false;
    std::vector<Handle<Object>> old;
    for (Object* r : RootObjects())
        if (!r->dontDestroyOnLoad) old.emplace_back(r);
    ++batchDepth;
    for (auto& h : old)
        if (Object* r = h.Get()) Destroy(r);
    --batchDepth;
    ProcessDestroys();
    State().inFrame = wasInFrame;
    Time::timeSinceLevelLoad = 0;
    std::vector<std::string> errors;
    auto roots = Scene::LoadFile(scenePaths[index], nullptr, errors);
    for (auto& e : errors) Log::Error(e);
    if (!errors.empty()) return false;
    loadedScene = index;
    return true;
}

int Engine::AddSystem(Phase phase, std::function<void(float)> fn) {
    systems.push_back({nextSystemId, phase, std::move(fn)});
    return nextSystemId++;
}

void Engine::RemoveSystem(int id) {
    std::erase_if(systems, [id](const System& s) { return s.id == id; });
}

void Engine::SetApplicationPaused(bool paused) {
    ForEachRunnable([paused](Component* c) { c->OnApplicationPause(paused); });
}

void Engine::Reset() {
    auto& st = State();
    st.inFrame = false;
    st.destroyQueue.clear();
    st.componentDestroyQueue.clear();
    std::vector<Handle<Object>> roots(st.roots.begin(), st.roots.end());
    ++batchDepth;
    for (auto& h : roots)
        if (Object* r = h.Get()) Destroy(r);
    --batchDepth;
    ProcessDestroys();
    st.roots.clear();
    st.objects.clear();
    st.components.clear();
    st.startQueue.clear();
    Routines::Clear();
    timedDestroys.clear();
    fixedAccumulator = 0;
    pendingScene = -1;
    loadedScene = -1;
    Time::Reset();
    Input::Reset();
    // Systems are installed again on first use after a reset; the hooks clear their flags.
    systems.clear();
    for (auto& h : resetHooks) h();
}

void Engine::OnReset(std::function<void()> fn) { resetHooks.push_back(std::move(fn)); }

}  // namespace engine
