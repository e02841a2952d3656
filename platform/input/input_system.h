// The pointer router of one runtime: queued device and injected events are handled in the
// frame's input phase; the UI layer plugs its ray caster and its modal filter in here.
#pragma once

#include <functional>
#include <vector>

#include "platform/input/pointer.h"

namespace bf {

struct UiHit {
    GameObject* target = nullptr;  // the UI element under the pointer
    bool blocksWorld = false;      // the pointer is over UI (or a modal dim) even without a target
};

// Where a press at a point lands: the UI element or world object under it, and the object whose
// handlers get it (null when the element swallows it without one); `blocked` when a modal dim or
// the loading overlay takes it.
struct PressLanding {
    GameObject* element = nullptr;
    GameObject* handler = nullptr;
    bool blocked = false;
};

class InputSystem : public RuntimeService {
public:
    InputSystem();
    ~InputSystem() override;

    static InputSystem& Current() { return Runtime::Current().Service<InputSystem>(); }

    void Queue(PointerEvent e) { m_Queue.push_back(e); }
    void QueueWheel(Vector2 delta) { m_Wheel.push_back(delta); }

    // The UI ray cast: what UI element is under a screen point.
    void SetUiRaycaster(const void* owner, std::function<UiHit(Vector2)> raycaster);
    // Whether a world object may take the pointer now (false under a modal dialog).
    void SetWorldFilter(const void* owner, std::function<bool(const GameObject&)> filter);
    void ClearHooks(const void* owner);

    // The world object under a screen point that would take a press (colliders of the main
    // camera's event mask, topmost drawn first), or null.
    GameObject* WorldTargetAt(Vector2 screen) const;
    // What a press at the point would reach: UI first, then the world.
    GameObject* TargetAt(Vector2 screen) const { return LandingAt(screen).handler; }
    PressLanding LandingAt(Vector2 screen) const;

    // The device of the current (or last) press.
    PointerDevice Device() const { return m_Device; }

    Vector2 position;
    bool down = false;
    bool pressedThisFrame = false, releasedThisFrame = false;
    Ref<GameObject> pressTarget;

private:
    void Process();
    void Press(Vector2 p, PointerDevice device);
    void Release(Vector2 p);
    void Drag();
    PointerEventData Data() const;

    std::vector<PointerEvent> m_Queue;
    std::vector<Vector2> m_Wheel;
    const void* m_UiOwner = nullptr;
    std::function<UiHit(Vector2)> m_UiRaycaster;
    const void* m_FilterOwner = nullptr;
    std::function<bool(const GameObject&)> m_WorldFilter;
    Vector2 m_PressPosition, m_LastPosition;
    bool m_Dragging = false;
    bool m_ClickEligible = false;
    PointerDevice m_Device = PointerDevice::Mouse;
};

// Every IPointerHandler-like component of type T on the object.
template <class T>
std::vector<T*> HandlersOn(const GameObject& obj) {
    std::vector<T*> out;
    for (auto& c : obj.Components())
        if (auto* h = dynamic_cast<T*>(c.get()); h && c->IsActiveAndEnabled()) out.push_back(h);
    return out;
}

// Calls `fn` on every T of the object; a handler that destroys the object or its neighbours
// does not leave the others dangling.
template <class T, class Fn>
void Dispatch(GameObject& obj, Fn fn) {
    std::vector<Ref<Component>> refs;
    for (T* h : HandlersOn<T>(obj)) refs.emplace_back(dynamic_cast<Component*>(h));
    for (auto& r : refs)
        if (Component* c = r.Get(); c && c->IsActiveAndEnabled())
            if (T* h = dynamic_cast<T*>(c)) fn(*h);
}

// The object itself or its nearest ancestor carrying a T, or null.
template <class T>
GameObject* HandlerObject(GameObject* obj) {
    for (GameObject* o = obj; o; o = o->Parent())
        if (!HandlersOn<T>(*o).empty()) return o;
    return nullptr;
}

}  // namespace bf
