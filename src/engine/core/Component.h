#pragma once
// Components: the behaviour attached to objects, with the lifecycle callbacks the engine calls.
#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class Object;
class Transform;
class Collider;
struct Collision;
class Routine;
struct RoutineId {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class Component : public HandleTarget {
public:
    Component() = default;
    ~Component() override = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerStay(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}
    virtual void OnCollisionEnter(const Collision& c) {}
    virtual void OnCollisionExit(const Collision& c) {}
    virtual void OnApplicationPause(bool paused) {}

    // The registered type name (set by the registry), used in messages and dumps.
    const std::string& TypeName() const;

    Object* gameObject() const { return owner; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return isEnabled; }
    void SetEnabled(bool on);
    // Enabled and its object active in the hierarchy, not being destroyed.
    bool isActiveAndEnabled() const;
    bool destroyed() const { return isDestroyed || destroyQueued; }

    // Routines: the first step runs inside the call.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    // Calls fn after seconds of scaled game time; cancelled when the object is destroyed or deactivated.
    void Invoke(std::function<void()> fn, float seconds);
    void CancelInvoke();

    template <class T>
    T* GetComponent() const;

private:
    friend class Object;
    friend class Engine;
    friend class ComponentRegistry;
    friend class SceneBuilder;
    Object* owner = nullptr;
    const std::string* typeName = nullptr;
    bool isEnabled = true;
    bool awoken = false;
    bool started = false;
    bool enableCalled = false;  // OnEnable ran and OnDisable has not
    bool isDestroyed = false;
    bool destroyQueued = false;
    bool startQueued = false;
    uint64_t creationIndex = 0;
};

}  // namespace engine
