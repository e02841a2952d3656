// A general drag component: pointer presses, drags and releases on its object turn into a
// small state machine with callback lists, to which pieces and drag boosters attach their own
// handlers.
#pragma once

#include "base/const.h"
#include "platform/input/pointer.h"
#include "platform/runtime/runtime.h"

namespace bf {

class Camera;

class DraggableScript : public Component, public IPointerHandler {
public:
    enum class State : int32_t { Ready = 0, MouseDown = 1, Dragging = 2, Placed = 3 };

    Vector3 offset;
    Vector3 origPosition;
    Vector3 smallScale{0.5f, 0.5f, 0.5f};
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

    void SetPos();
    // Pointer events (screen pixels), routed here by the input layer.
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;

    void OnChildMouseDown(Vector2 screen);
    void OnChildMouseDrag(Vector2 screen);
    void OnInvalidDrop();

protected:
    void Start() override { SetPos(); }

private:
    bool m_Pressed = false;
    bool m_LastReleaseWasDrag = false;
};

}  // namespace bf
