/*
 * Hands out handle slots and recycles them, last released first, so a slot number identifies a
 * target only together with its generation.
 */
#include "engine/core/Handle.h"

namespace engine {

std::vector<HandleTable::Slot>& HandleTable::slots() {
    static std::vector<Slot> s(1);  // slot 0 is never used
    return s;
}
std::vector<uint32_t>& HandleTable::freeList() {
    static std::vector<uint32_t> f;
    return f;
}

uint32_t HandleTable::Allocate(void* target) {
    auto& s = slots();
    auto& f = freeList();
    if (!f.empty()) {
        uint32_t i = f.back();
        f.pop_back();
        s[i].target = target;
        return i;
    }
    s.push_back(Slot{target, 1});
    return static_cast<uint32_t>(s.size() - 1);
}

void HandleTable::Release(uint32_t slot, uint32_t generation) {
    auto& s = slots();
    // The destructor's release after InvalidateHandles stops here, even if the slot was reused
    // meanwhile, so no slot is listed free twice.
    if (slot == 0 || slot >= s.size() || s[slot].target == nullptr || s[slot].generation != generation) return;
    s[slot].target = nullptr;
    // Slot 5 reused at generation 2 leaves handles from generation 1 empty.
    ++s[slot].generation;
    freeList().push_back(slot);
}

}  // namespace engine
