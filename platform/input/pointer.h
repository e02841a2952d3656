// One pointer (the mouse, or the first finger). Objects hit by the pointer receive press, drag
// (every frame while held after a press on them), release and tap (release over the object
// pressed) through IPointerHandler, implemented by their components. UI is asked first; only
// a press that no UI element catches reaches the world's colliders.
#pragma once

#include <functional>

#include "platform/render/display.h"
#include "platform/runtime/runtime.h"

namespace bf {

struct PointerEventData {
    Vector2 position;          // screen pixels, origin top-left, y down
    Vector2 pressPosition;
    Vector2 delta;             // movement since the previous frame
    Vector3 worldPosition;     // `position` through the main camera (z 0)
    GameObject* pointerPress = nullptr;  // the object that took the press
    bool dragging = false;     // moved at least the drag threshold since the press
    PointerDevice device = PointerDevice::Mouse;  // of the press
};

class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    // Every frame while the pointer is held after a press on this object.
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    // Released over the object that was pressed.
    virtual void OnPointerClick(const PointerEventData&) {}
    // False for handlers that do not follow the pointer (buttons): a drag that starts on them
    // goes to the nearest IDragCapture above them (a scroll view) and cancels the click.
    virtual bool HandlesDrag() const { return true; }
};

// Takes over drags that start on children which do not handle them (scroll views).
class IDragCapture {
public:
    virtual ~IDragCapture() = default;
    virtual void BeginCapturedDrag(const PointerEventData& data) = 0;
    // True when a press on a child goes to the capture instead (a list still gliding is caught
    // by the finger, and the child under it is not tapped).
    virtual bool CatchesPress() const { return false; }
};

// Mouse wheel over an object (the nearest handler at or above the UI element under the pointer).
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(Vector2 delta, const PointerEventData& data) = 0;
};

struct Pointer {
    // Pixels the pointer must travel from the press before it counts as a drag.
    static constexpr float kDragThreshold = 10;

    // Queues an event as if it came from the device; it is handled in the next frame's input
    // phase exactly like a real one.
    static void Inject(PointerEvent event);
    static void InjectWheel(Vector2 delta);
    static Vector2 Position();
    static bool IsDown();
    // The object holding the current press, or null.
    static GameObject* PressTarget();
};

// A world object that answers a tap and nothing else (a control drawn as sprites).
class TapTarget : public Component, public IPointerHandler {
public:
    std::function<void()> onTap;
    void OnPointerClick(const PointerEventData&) override {
        if (onTap) onTap();
    }
    bool HandlesDrag() const override { return false; }
};

// Polling, as game code expects it. Positions are screen pixels, origin top-left, y down.
struct Input {
    static inline Vector3 mousePosition;
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
};

}  // namespace bf
