/*
 * Turns pointer events and key calls into one drag, moving from Ready to MouseDown to Dragging. A
 * press records where the object was grabbed, drag frames move it and check the threshold, and
 * Release picks between a refused and an accepted drop. Pointer and keys share the state, and
 * m_ByKeys shuts the pointer out while the keys hold the object. An accepted drop changes no state
 * here, so what follows is up to the owner's handlers.
 */
#include "core/draggable_script.h"

#include <cmath>

#include "platform/render/camera.h"

namespace bf {

Vector3 DraggableScript::Lift(PointerDevice device) { return device == PointerDevice::Touch ? Const::DRAG_OFFSET_VERTICAL : Vector3(); }

Vector3 DraggableScript::WorldPoint(Vector2 screen) const {
    const Camera* camera = dragCamera ? dragCamera.Get() : Camera::main;
    Vector3 world = camera ? camera->ScreenToWorldPoint({screen.x, screen.y, 0}) : Vector3(screen.x, screen.y, 0);
    world.z = 0;
    return world;
}

void DraggableScript::OnPointerDown(const PointerEventData& e) {
    m_Pressed = true;
    // The press must be allowed by the owner's handlers; the list must have a subscriber.
    if (!onMouseDownIsPossible.Empty() && onMouseDownIsPossible.Invoke()) OnChildMouseDown(e);
}

void DraggableScript::OnChildMouseDown(const PointerEventData& e) {
    if (state != State::Ready || !canDrag) return;
    lastMousePos = Vector3(e.position.x, e.position.y, 0);
    m_Device = e.device;
    Vector3 at = transform().Position();
    at.z = 0;
    m_Grab = at - WorldPoint(e.position);
    // This scale is a divisor during the drag, so a scale near zero is replaced by 1.
    m_GrabScale = std::fabs(transform().localScale.x) > 1e-4f ? transform().localScale.x : 1;
    state = State::MouseDown;
    dragIsValid = false;
}

void DraggableScript::OnDrag(const PointerEventData& e) {
    if (m_Pressed && !m_ByKeys) OnChildMouseDrag(e.position);
}

void DraggableScript::ReachThreshold() {
    dragIsValid = true;
    if (!onDragReachThreshold.Empty()) onDragReachThreshold.Invoke(true);
}

void DraggableScript::HoldAt(Vector3 world) {
    transform().localScale = pickUpScale;
    transform().SetPosition(world);
    if (!onDrag.Empty()) onDrag.Invoke();
}

void DraggableScript::OnChildMouseDrag(Vector2 screen) {
    if (state == State::MouseDown) state = State::Dragging;
    if (state != State::Dragging) return;
    // The distance is in screen pixels from the press point, which a drag does not update. Once
    // reached, the threshold stays reached even if the pointer comes back.
    if (!dragIsValid && Vector2::Distance(lastMousePos.xy(), screen) >= Const::DRAG_THRESHOLD) ReachThreshold();
    if (checkDragBeforePickUp && !dragIsValid) return;
    // A finger holds the object centred above it; a mouse keeps the grabbed point, grown with
    // the object, under the pointer.
    const Vector3 hold = m_Device == PointerDevice::Touch ? Lift(m_Device) : m_Grab * (pickUpScale.x / m_GrabScale);
    // For a mouse grab 0.3 units off at scale 0.6 with a pick-up scale of 1, the hold is 0.3 * 1 /
    // 0.6 = 0.5.
    HoldAt(WorldPoint(screen) + hold);
}

bool DraggableScript::TakeByKeys() {
    // As a press: the owner's test first (it explains a refusal), then the drag's own.
    if (onMouseDownIsPossible.Empty() || !onMouseDownIsPossible.Invoke()) return false;
    if (state != State::Ready || !canDrag) return false;
    lastMousePos = Vector3();
    m_Grab = Vector3();
    m_GrabScale = 1;
    m_Device = PointerDevice::Mouse;
    state = State::MouseDown;
    dragIsValid = false;
    m_ByKeys = true;
    return true;
}

void DraggableScript::CarryTo(Vector3 world) {
    if (!CarriedByKeys()) return;
    if (state == State::MouseDown) state = State::Dragging;
    // A single carry makes the drag valid; let go without one, Release treats it as an invalid
    // drop.
    if (!dragIsValid) ReachThreshold();
    world.z = 0;
    HoldAt(world);
}

void DraggableScript::LetGoByKeys() {
    if (!CarriedByKeys()) return;
    m_ByKeys = false;
    Release();
}

void DraggableScript::OnPointerUp(const PointerEventData&) {
    if (!m_Pressed) return;
    m_Pressed = false;
    if (m_ByKeys) return;  // what the keys hold is theirs to let go
    Release();
}

void DraggableScript::Release() {
    // Kept for OnPointerClick, which must come after the release to tell a tap from a drag.
    m_LastReleaseWasDrag = dragIsValid;
    if (state == State::MouseDown || state == State::Dragging) {
        if (!dragIsValid) {
            if (!onDragReachThreshold.Empty()) onDragReachThreshold.Invoke(false);
            OnInvalidDrop();
        } else {
            // With no subscriber the drop counts as refused. The test runs even when
            // goBackOnRelease will send the object back anyway.
            const bool valid = !onReleaseIsValid.Empty() && onReleaseIsValid.Invoke();
            if (!valid || goBackOnRelease) OnInvalidDrop();
        }
    }
}

void DraggableScript::OnPointerClick(const PointerEventData&) {
    if (!m_LastReleaseWasDrag && !onTap.Empty()) onTap.Invoke();
}

void DraggableScript::OnInvalidDrop() {
    // Set before the callback, so the owner's handler already sees the object Ready.
    state = State::Ready;
    m_ByKeys = false;
    if (!onReturnToOriginalPos.Empty()) onReturnToOriginalPos.Invoke();
}

}  // namespace bf
