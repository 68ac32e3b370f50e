#pragma once
// The UI components the per-frame passes visit, listed as they are created.
#include <algorithm>
#include <vector>

#include "engine/core/Handle.h"

namespace engine::ui::detail {

// Registered at creation so the per-frame passes need no scene walk.
template <class T>
std::vector<Handle<T>>& Registered() {
    static std::vector<Handle<T>> v;
    return v;
}

// Drops the dead entries and returns the live, active and enabled ones.
template <class T>
std::vector<T*> LiveOf(std::vector<Handle<T>>& list) {
    std::erase_if(list, [](const Handle<T>& h) { return !h; });
    std::vector<T*> out;
    for (auto& h : list)
        if (T* t = h.Get(); t && t->isActiveAndEnabled()) out.push_back(t);
    return out;
}

}  // namespace engine::ui::detail
