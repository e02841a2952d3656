// A general drag component: pointer presses, drags and releases on its object turn into a
// small state machine with callback lists, to which pieces and drag boosters attach their own
// handlers. Under a mouse the object keeps the point it was grabbed by under the pointer; under
// a finger it rides above the finger, where the hand does not hide it. Where it goes back to
// after a refused drop is the owner's (onReturnToOriginalPos).
#pragma once

#include "base/const.h"
#include "platform/input/pointer.h"
#include "platform/runtime/runtime.h"

namespace bf {

class Camera;

class DraggableScript : public Component, public IPointerHandler {
public:
    enum class State : int32_t { Ready = 0, MouseDown = 1, Dragging = 2, Placed = 3 };

    Vector3 pickUpScale = Vector3::One();
    bool goBackOnRelease = false;
    bool checkDragBeforePickUp = false;
    State state = State::Ready;
    Const::ReturnBoolDelegate onMouseDownIsPossible;
    Const::ReturnBoolDelegate onReleaseIsValid;
    Const::NoParamDelegate onDrag;
    Const::ParamBoolDelegate onDragReachThreshold;
    Const::NoParamDelegate onReturnToOriginalPos;
    // A tap: released over the object it was pressed on.
    Const::NoParamDelegate onTap;
    bool canDrag = true;
    bool dragIsValid = false;
    Vector3 lastMousePos;
    // The camera that turns the pointer into world points (the game-play screen's); the main
    // camera when unset.
    Ref<Camera> dragCamera;

    // How far above the pointer a held object rides (world units): only a finger needs it.
    static Vector3 Lift(PointerDevice device);

    // Pointer events (screen pixels), routed here by the input layer.
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;

    void OnChildMouseDown(const PointerEventData& e);
    void OnChildMouseDrag(Vector2 screen);
    void OnInvalidDrop();

    // Keys and pads carry the object as a pointer does, through the same handlers: taken as a
    // press takes it (the owner's test, the same gate), one drag frame at a world point per
    // CarryTo (past the threshold at once), let go as a release. A pointer never moves or drops
    // what the keys hold.
    bool TakeByKeys();
    void CarryTo(Vector3 world);
    void LetGoByKeys();
    // Taken by keys and neither let go nor sent back.
    bool CarriedByKeys() const { return m_ByKeys && (state == State::MouseDown || state == State::Dragging); }

private:
    Vector3 WorldPoint(Vector2 screen) const;
    void ReachThreshold();
    void HoldAt(Vector3 world);
    void Release();

    // The object's place from the pointer at the press, and its scale then (world units).
    Vector3 m_Grab;
    float m_GrabScale = 1;
    PointerDevice m_Device = PointerDevice::Mouse;
    bool m_Pressed = false;
    bool m_ByKeys = false;
    bool m_LastReleaseWasDrag = false;
};

}  // namespace bf
