// Interactive widgets: buttons, toggles, sliders, progress bars, scroll views and text fields.
// Every selectable looks pressed (a little smaller and darker) while held and greyed and faded
// when not interactable; an opacity group above it that is not interactable locks it too.
#pragma once

#include <string>

#include "platform/input/pointer.h"
#include "platform/ui/graphic.h"

namespace bf {

// How a selectable's state changes the drawing of its subtree.
struct UiVisual {
    float scale = 1;
    Color tint = Color::White();
    float grayscale = 0;
    float alpha = 1;
};

class Selectable : public Component, public IPointerHandler {
public:
    bool interactable = true;
    float pressedScale = 0.95f;
    float pressedDarken = 0.82f;   // colour multiplier while pressed
    float disabledAlpha = 0.6f;
    float disabledGrayscale = 1;

    // Interactable, and no opacity group above it says otherwise.
    bool IsInteractable() const;
    bool IsPressed() const { return m_Pressed; }
    UiVisual Visual() const;

    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;

protected:
    void OnDisable() override { m_Pressed = false; }
    bool m_Pressed = false;
};

class Button : public Selectable {
public:
    CallbackList<void()> onClick;

    // As if tapped (scripts and keyboard); nothing when not interactable.
    void Click();
    void OnPointerClick(const PointerEventData&) override { Click(); }
    bool HandlesDrag() const override { return false; }
};

class Toggle : public Selectable {
public:
    bool isOn = false;
    Ref<GameObject> onGraphic;   // shown while on (the check mark)
    Ref<GameObject> offGraphic;  // shown while off, when set
    CallbackList<void(bool)> onValueChanged;

    void SetIsOn(bool value);                // notifies when it changes
    void SetIsOnWithoutNotify(bool value);
    void OnPointerClick(const PointerEventData&) override;
    bool HandlesDrag() const override { return false; }

protected:
    void OnEnable() override { ApplyGraphics(); }
    void LateUpdate() override { ApplyGraphics(); }

private:
    void ApplyGraphics();
};

class Slider : public Selectable {
public:
    float value = 0;             // between minValue and maxValue
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;    // stretched from the left to the value
    Ref<RectTransform> handleRect;  // the knob, placed at the value
    CallbackList<void(float)> onValueChanged;

    float NormalizedValue() const;
    void SetValue(float v);              // clamps; notifies when it changes
    void SetValueWithoutNotify(float v);
    void UpdateVisuals();

    void OnPointerDown(const PointerEventData& d) override;
    void OnDrag(const PointerEventData& d) override;

protected:
    void OnEnable() override { UpdateVisuals(); }
    void LateUpdate() override { UpdateVisuals(); }

private:
    void SetFromPointer(Vector2 screen);
    float Clamp(float v) const;
};

class ProgressBar : public Component {
public:
    float value = 0;                 // 0..1
    Ref<RectTransform> fillRect;     // anchorMax.x follows the value
    Ref<RectTransform> emptyRect;    // optional: the rest, anchorMin.x follows the value
    Ref<Image> fillImage;            // or: fillAmount follows the value

    void SetValue(float v) { value = Clamp01(v), Apply(); }
    void Apply();

protected:
    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }
};

// A list as a phone has it: its content follows a drag that starts anywhere in its rectangle
// (on an item or between items), glides on after a flick and springs back from beyond its ends;
// the mouse wheel glides it a step at a time; a finger put on it while it glides stops it
// without tapping the item below. Its rectangle clips the content.
class ScrollView : public Component, public IPointerHandler, public IDragCapture, public IScrollHandler {
public:
    Ref<RectTransform> content;
    bool horizontal = false, vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float elasticity = 0.1f;          // seconds to spring back from beyond the ends
    float scrollSensitivity = 200;    // canvas units per wheel step
    static constexpr float kCatchSpeed = 150;  // canvas units per second: slower is at rest

    // 0 = start (top, or left), 1 = end.
    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    // Glides so that the item (a child of the content) is in view with a little room round it.
    void ScrollIntoView(const GameObject& item);
    Vector2 velocity;

    void OnPointerDown(const PointerEventData& d) override;
    void OnDrag(const PointerEventData& d) override;
    void OnPointerUp(const PointerEventData& d) override;
    void BeginCapturedDrag(const PointerEventData& d) override;
    bool CatchesPress() const override;
    void OnScroll(Vector2 delta, const PointerEventData& d) override;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    // How far the content is outside its allowed range (canvas units).
    Vector2 Overshoot() const;
    Vector2 ScrollRange() const;
    // Moves the content by `delta`, stopping at the ends.
    void MoveWithin(Vector2 delta);
    bool m_Dragging = false;
    Vector2 m_LastPointer;
    Vector2 m_WheelLeft;  // what the wheel's glide still has to go
};

// A one-line text field: a tap focuses it and starts text input; typing, backspace and paste
// edit it; Return or a tap elsewhere ends the edit.
// A text field. With a wrapping label (and no auto size) it shows as many lines as fit and
// scrolls to keep the last one, where typing goes, in view; put a RectMask around the label.
class TextInput : public Selectable {
public:
    std::string text;
    int characterLimit = 0;        // 0 = no limit
    Ref<Label> textLabel;          // shows the text (and the caret while focused)
    Ref<Label> placeholder;        // shown while the text is empty
    CallbackList<void(const std::string&)> onValueChanged;
    CallbackList<void(const std::string&)> onEndEdit;

    bool IsFocused() const { return m_Focused; }
    void Focus();
    void EndEdit();
    void SetText(std::string value);     // notifies when it changes
    // Typed text (also the runner's "type" command).
    void Insert(const std::string& typed);
    void Backspace();

    void OnPointerClick(const PointerEventData&) override { if (IsInteractable()) Focus(); }
    bool HandlesDrag() const override { return false; }

    static TextInput* Focused();

protected:
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    bool m_Focused = false;
};

}  // namespace bf
