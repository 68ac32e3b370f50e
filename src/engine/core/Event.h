#pragma once
// Multicast events. Handlers run synchronously, in subscription order, over a snapshot taken at
// the raise; a handler bound to a component is dropped once that component is destroyed.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {

template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    // key tells apart several handlers of one owner, so that the same handler can be removed.
    uint64_t Subscribe(const Component* owner, Fn fn, int key = 0) {
        auto s = std::make_shared<Sub>();
        s->id = ++lastId;
        s->bound = owner != nullptr;
        s->owner = Handle<Component>(const_cast<Component*>(owner));
        s->ownerKey = owner;
        s->key = key;
        s->fn = std::move(fn);
        subs.push_back(s);
        return s->id;
    }
    // A subscription not bound to any component (plain objects, tests).
    uint64_t Subscribe(Fn fn) { return Subscribe(nullptr, std::move(fn)); }
    void Unsubscribe(uint64_t id) {
        Remove([id](const Sub& s) { return s.id == id; });
    }
    // Removes the first handler of this owner with this key, like removing one delegate.
    void Unsubscribe(const Component* owner, int key = 0) {
        for (auto it = subs.begin(); it != subs.end(); ++it)
            if ((*it)->ownerKey == owner && (*it)->key == key) {
                (*it)->removed = true;
                subs.erase(it);
                return;
            }
    }
    void UnsubscribeAll(const Component* owner) {
        Remove([owner](const Sub& s) { return s.ownerKey == owner; });
    }
    bool IsSubscribed(const Component* owner, int key = 0) const {
        for (auto& s : subs)
            if (s->ownerKey == owner && s->key == key && Live(*s)) return true;
        return false;
    }
    bool HasSubscribers() const {
        for (auto& s : subs)
            if (Live(*s)) return true;
        return false;
    }
    size_t Count() const {
        size_t n = 0;
        for (auto& s : subs)
            if (Live(*s)) ++n;
        return n;
    }
    void Invoke(Args... args) {
        Prune();
        auto snapshot = subs;
        for (auto& s : snapshot) {
            // Removal during the raise does not change it; a dead owner is never called.
            if (s->bound && (!s->owner.Get() || s->owner->destroyed())) continue;
            s->fn(args...);
        }
    }
    void operator()(Args... args) { Invoke(args...); }
    void Clear() { subs.clear(); }

private:
    struct Sub {
        uint64_t id = 0;
        bool bound = false;
        bool removed = false;
        Handle<Component> owner;
        const Component* ownerKey = nullptr;
        int key = 0;
        Fn fn;
    };
    static bool Live(const Sub& s) {
        if (s.removed) return false;
        if (!s.bound) return true;
        Component* c = s.owner.Get();
        return c && !c->destroyed();
    }
    template <class P>
    void Remove(P pred) {
        std::erase_if(subs, [&](const std::shared_ptr<Sub>& s) {
            if (pred(*s)) { s->removed = true; return true; }
            return false;
        });
    }
    void Prune() {
        std::erase_if(subs, [](const std::shared_ptr<Sub>& s) { return !Live(*s); });
    }
    std::vector<std::shared_ptr<Sub>> subs;
    uint64_t lastId = 0;
};

}  // namespace engine
