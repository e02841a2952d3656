#include "core/draggable_script.h"

#include "platform/render/camera.h"

namespace bf {

void DraggableScript::SetPos() {
    transform().localScale = smallScale;
    origPosition = transform().Position();
    state = State::Ready;
}

void DraggableScript::OnPointerDown(const PointerEventData& e) {
    m_Pressed = true;
    // The press must be allowed by the owner's handlers; the list must have a subscriber.
    if (!onMouseDownIsPossible.Empty() && onMouseDownIsPossible.Invoke()) OnChildMouseDown(e.position);
}

void DraggableScript::OnChildMouseDown(Vector2 screen) {
    if (state != State::Ready || !canDrag) return;
    lastMousePos = Vector3(screen.x, screen.y, 0);
    state = State::MouseDown;
    dragIsValid = false;
}

void DraggableScript::OnDrag(const PointerEventData& e) {
    if (m_Pressed) OnChildMouseDrag(e.position);
}

void DraggableScript::OnChildMouseDrag(Vector2 screen) {
    if (state == State::MouseDown) state = State::Dragging;
    if (state != State::Dragging) return;
    if (!dragIsValid && Vector2::Distance(lastMousePos.xy(), screen) >= Const::DRAG_THRESHOLD) {
        dragIsValid = true;
        if (!onDragReachThreshold.Empty()) onDragReachThreshold.Invoke(true);
    }
    if (checkDragBeforePickUp && !dragIsValid) return;
    transform().localScale = pickUpScale;
    const Camera* camera = dragCamera ? dragCamera.Get() : Camera::main;
    Vector3 world = camera ? camera->ScreenToWorldPoint({screen.x, screen.y, 0}) : Vector3(screen.x, screen.y, 0);
    world = world + offset;
    world.z = 0;
    transform().SetPosition(world + Const::DRAG_OFFSET_VERTICAL);
    if (!onDrag.Empty()) onDrag.Invoke();
}

void DraggableScript::OnPointerUp(const PointerEventData&) {
    if (!m_Pressed) return;
    m_Pressed = false;
    m_LastReleaseWasDrag = dragIsValid;
    if (state == State::MouseDown || state == State::Dragging) {
        if (!dragIsValid) {
            if (!onDragReachThreshold.Empty()) onDragReachThreshold.Invoke(false);
            OnInvalidDrop();
        } else {
            const bool valid = !onReleaseIsValid.Empty() && onReleaseIsValid.Invoke();
            if (!valid || goBackOnRelease) OnInvalidDrop();
        }
    }
}

void DraggableScript::OnPointerClick(const PointerEventData&) {
    if (!m_LastReleaseWasDrag && !onTap.Empty()) onTap.Invoke();
}

void DraggableScript::OnInvalidDrop() {
    transform().SetPosition(origPosition);
    transform().localScale = smallScale;
    state = State::Ready;
    if (!onReturnToOriginalPos.Empty()) onReturnToOriginalPos.Invoke();
}

}  // namespace bf
