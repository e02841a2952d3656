// Every engine object owns a slot in one handle table; a `Ref<T>` remembers the slot and its
// generation, so it reads as null once the object is gone, even if the slot is reused.
#pragma once

#include <cstdint>
#include <vector>

namespace bf {

struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 = null
    bool operator==(const Handle&) const = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle GetHandle() const { return m_Handle; }

    // The live object behind a handle, or null. Inline: every Ref is read through it, thousands
    // of times a frame.
    static Object* Resolve(Handle h) {
        if (h.generation == 0) return nullptr;
        const auto& slots = Slots();
        if (h.index >= slots.size()) return nullptr;
        const Slot& s = slots[h.index];
        return s.generation == h.generation ? s.object : nullptr;
    }

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    // Slot 0 is never used, so a zero handle is always null. A function's static, so objects made
    // while other files' statics are set up find it made.
    static std::vector<Slot>& Slots() {
        static std::vector<Slot> slots(1);
        return slots;
    }

    Handle m_Handle;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_Handle(target ? static_cast<const Object*>(target)->GetHandle() : Handle{}) {}

    T* Get() const { return static_cast<T*>(Object::Resolve(m_Handle)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return m_Handle == o.m_Handle; }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { m_Handle = {}; }

private:
    Handle m_Handle;
};

}  // namespace bf
