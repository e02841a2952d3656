/*
 * Keeps two objects in opposite active states from a toggle's value, set once in Awake and then
 * through its change event until OnDestroy.
 */
#include "ui/toggle_active_object.h"

namespace bf {

void ToggleActiveObject::Awake() {
    Toggle* toggle = GetComponent<Toggle>();
    if (!toggle) return;
    m_Toggle = toggle;
    // Applies the starting value directly, before any change is reported.
    OnToggle(toggle->isOn);
    toggle->onValueChanged.Subscribe(this, &ToggleActiveObject::OnToggle);
}

void ToggleActiveObject::OnDestroy() {
    if (Toggle* toggle = m_Toggle.Get()) toggle->onValueChanged.Unsubscribe(this, &ToggleActiveObject::OnToggle);
}

void ToggleActiveObject::OnToggle(bool value) {
    // Each reference is checked separately, so either may be empty.
    if (GameObject* on = onObject.Get()) on->SetActive(value);
    if (GameObject* off = offObject.Get()) off->SetActive(!value);
}

}  // namespace bf
