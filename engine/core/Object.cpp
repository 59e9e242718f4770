/*
 * Hands every Object a slot in a shared table and takes it back on destruction for reuse. Raising
 * the slot's generation at that moment is what separates old ids from new ones. If slot 5 is freed
 * at generation 0 and reused at 1, looking up {5, 0} gives null.
 */
#include "engine/core/Object.h"

namespace wb {
namespace {

struct Slot {
    Object* ptr = nullptr;
    std::uint32_t gen = 0;
};

struct Registry {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty so a zero id is null
    std::vector<std::uint32_t> freeList;
    std::size_t live = 0;
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

Object::Object() {
    Registry& r = registry();
    std::uint32_t slot;
    // Reuses the most recently freed slot first, so the table grows only when none is free.
    if (!r.freeList.empty()) {
        slot = r.freeList.back();
        r.freeList.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(r.slots.size());
        r.slots.push_back({});
    }
    Slot& s = r.slots[slot];
    s.ptr = this;
    id_ = {slot, s.gen};
    ++r.live;
}

Object::~Object() {
    Registry& r = registry();
    Slot& s = r.slots[id_.slot];
    s.ptr = nullptr;
    ++s.gen;  // every Ref to the old generation now reads empty
    r.freeList.push_back(id_.slot);
    --r.live;
}

Object* Object::lookup(ObjectId id) {
    if (id.slot == 0) return nullptr;
    Registry& r = registry();
    if (id.slot >= r.slots.size()) return nullptr;
    const Slot& s = r.slots[id.slot];
    return s.gen == id.gen ? s.ptr : nullptr;
}

std::size_t Object::liveCount() {
    return registry().live;
}

}  // namespace wb
