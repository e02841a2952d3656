/*
 * Slots are recycled through a free list: constructing an Object claims an index, destroying it
 * bumps the slot's generation and frees the index, and Resolve rejects handles whose generation no
 * longer matches.
 */
#include "platform/runtime/handle.h"

namespace bf {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

// Slot 0 is never used, so a zero handle is always null.
std::vector<Slot>& Slots() {
    static std::vector<Slot> slots(1);
    return slots;
}

std::vector<uint32_t>& FreeSlots() {
    static std::vector<uint32_t> free;
    return free;
}

}  // namespace

Object::Object() {
    auto& slots = Slots();
    auto& free = FreeSlots();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[index].object = this;
    m_Handle = {index, slots[index].generation};
}

Object::~Object() {
    auto& slot = Slots()[m_Handle.index];
    slot.object = nullptr;
    // Generation 0 means null, so a counter that wraps from 4294967295 continues at 1; otherwise
    // the slot's next object would have a handle that reads as null.
    if (++slot.generation == 0) slot.generation = 1;
    FreeSlots().push_back(m_Handle.index);
}

Object* Object::Resolve(Handle h) {
    if (h.generation == 0) return nullptr;
    auto& slots = Slots();
    if (h.index >= slots.size()) return nullptr;
    const Slot& s = slots[h.index];
    return s.generation == h.generation ? s.object : nullptr;
}

}  // namespace bf
