/*
 * Gives each object a table slot as it is built and, as it dies, raises the slot's generation so
 * that old handles stop resolving.
 */
#include "platform/runtime/handle.h"

namespace bf {
namespace {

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
    // Skips 0 on wrap-around, since generation 0 means null.
    if (++slot.generation == 0) slot.generation = 1;
    FreeSlots().push_back(m_Handle.index);
}

}  // namespace bf
