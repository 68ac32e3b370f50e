#pragma once
// Generational handles: a handle reads as empty once its target is destroyed, so statics and
// long-lived references never dangle across destroys and scene loads.
#include <cstdint>
#include <vector>

namespace engine {

class HandleTable {
public:
    struct Slot {
        void* target = nullptr;
        uint32_t generation = 1;
    };
    static uint32_t Allocate(void* target);
    static void Release(uint32_t slot, uint32_t generation);
    static bool Alive(uint32_t slot, uint32_t generation) {
        auto& s = slots();
        return slot < s.size() && s[slot].generation == generation && s[slot].target != nullptr;
    }
    static uint32_t Generation(uint32_t slot) { return slots()[slot].generation; }
    static void* Target(uint32_t slot) { return slot < slots().size() ? slots()[slot].target : nullptr; }

private:
    static std::vector<Slot>& slots();
    static std::vector<uint32_t>& freeList();
};

// Anything a handle can point at (objects and components).
class HandleTarget {
public:
    HandleTarget() : handleSlot(HandleTable::Allocate(this)), handleGeneration(HandleTable::Generation(handleSlot)) {}
    HandleTarget(const HandleTarget&) = delete;
    HandleTarget& operator=(const HandleTarget&) = delete;
    virtual ~HandleTarget() { HandleTable::Release(handleSlot, handleGeneration); }
    uint32_t HandleSlot() const { return handleSlot; }
    uint32_t HandleGeneration() const { return handleGeneration; }
    bool HandleAlive() const { return HandleTable::Alive(handleSlot, handleGeneration); }

protected:
    // Called when the target is destroyed but its memory is still around: handles go empty at once.
    void InvalidateHandles() { HandleTable::Release(handleSlot, handleGeneration); }

private:
    uint32_t handleSlot;
    uint32_t handleGeneration;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) { Reset(p); }
    template <class U>
    Handle(const Handle<U>& o) {
        Reset(o.Get());
    }
    void Reset(T* p = nullptr) {
        ptr = p;
        if (p) {
            const HandleTarget* t = dynamic_cast<const HandleTarget*>(p);
            if (!t) { ptr = nullptr; return; }
            slot = t->HandleSlot();
            generation = t->HandleGeneration();
        } else {
            slot = 0;
            generation = 0;
        }
    }
    T* Get() const { return ptr && HandleTable::Alive(slot, generation) ? ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Identity comparison; two empty handles are equal.
    template <class U>
    bool operator==(const Handle<U>& o) const {
        return static_cast<const void*>(Get()) == static_cast<const void*>(o.Get());
    }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    // The raw pointer kept, even when dead: for identity tests against a remembered value only.
    const void* Identity() const { return ptr; }

private:
    T* ptr = nullptr;
    uint32_t slot = 0;
    uint32_t generation = 0;
};

}  // namespace engine
