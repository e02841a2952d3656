// The keyboard and pad focus: one control of the screen (or of the panel) on top has it, shown
// by a golden ring once a key or a pad is used and hidden again by a pointer press. Tab and
// Shift+Tab go through the controls in reading order (top to bottom, then left to right, or an
// order a screen gives), the arrows and the d-pad to the nearest control that way, Enter / A
// presses, Escape / B is the back key. A dialog, or a panel marked as a FocusScope, keeps the
// focus in itself; when it goes, the focus goes back to the control that opened it. Every
// widget (button, toggle, slider, text field) is a stop; a world object is one with a Focusable.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/input/action_input.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/ui_system.h"

namespace bf {

// How the focus treats an object: where it goes in the order, whether it is a stop at all, and
// for a world object (a booster slot, a hold slot) its extent and what a press does. An object
// with neither a widget nor an extent or a press is no stop of its own.
class Focusable : public Component {
public:
    int order = 0;                    // lower first; equal orders go in reading order
    bool initial = false;             // where the focus lands when its screen or panel opens
    bool skip = false;                // never a stop (the dim round a panel that closes it)
    Vector2 worldSize;                // a world object's extent round its position, in world units
    std::function<void()> onPress;    // a world object's press (a widget presses itself otherwise)
    std::function<bool()> available;  // a world object is a stop only while this says so
};

// Where the focus lands when the object's screen or panel opens (its primary control).
inline void FocusFirst(GameObject& obj) {
    Focusable* f = obj.GetComponent<Focusable>();
    (f ? f : obj.AddComponent<Focusable>())->initial = true;
}

// A panel over its screen (a list, an objective card) that keeps the focus while it is open.
// A widget on the scope's own object is its dim, never a stop.
class FocusScope : public Component {
public:
    unsigned long Opened() const { return m_Opened; }

protected:
    void OnEnable() override;

private:
    unsigned long m_Opened = 0;
};

class FocusSystem : public RuntimeService {
public:
    FocusSystem();
    ~FocusSystem() override;

    static FocusSystem& Current() { return Runtime::Current().Service<FocusSystem>(); }

    // The stops of what has the focus now (the top dialog or screen, or a panel over it), in
    // focus order.
    std::vector<GameObject*> Order();
    // The control that has the focus (made right first: a control gone or greyed passes it on).
    GameObject* Focused();
    void SetFocus(GameObject* obj);
    // Keys or a pad are in use (from the first key until the next pointer press).
    bool KeysInUse() const { return m_KeysInUse; }
    // The ring shows: keys in use, and nobody hides it (the game while a piece is aimed).
    bool RingShown() const { return m_KeysInUse && m_Hiders.empty(); }
    void HideRing(const void* owner, bool hide);
    // A panel (an ad, a list, an objective card) holds the focus now: what lies under it takes no keys.
    bool PanelOnTop() const;
    // The ring's screen rectangle round the focused control, as drawn now.
    std::optional<Rect> RingRect() const;

    // What the arrows, Tab and Enter do (also for tests): false when there was nothing to do.
    bool Move(Action direction);
    bool Step(int by);
    bool Press();

    // A stop's screen rectangle (a widget's, or a world object's through the main camera).
    static std::optional<Rect> ScreenRectOfStop(const GameObject& obj);

    // How long the ring takes to glide to a new control (real seconds).
    static constexpr float kGlideSeconds = 0.12f;

    // A control the focus can go to, where it is on screen now.
    struct Stop {
        GameObject* obj;
        Rect rect;
        int order;
    };

private:
    struct Scope {
        Ref<GameObject> key;                // the screen's root or the panel's object
        std::vector<GameObject*> roots;     // where its stops are
        const FocusScope* panel = nullptr;  // a panel over its screen, or none
    };
    bool Handle(const ActionEvent& e);
    void Upkeep();
    void Draw();
    std::optional<Scope> CurrentScope() const;
    std::vector<Stop> Stops(const Scope& scope) const;
    // Makes the focus right for the scope on top: what it had, else its initial control.
    GameObject* Settle(const Scope& scope, const std::vector<Stop>& stops);
    void FocusStop(GameObject* obj, bool byKeys);

    bool m_KeysInUse = false;
    bool m_RingSeen = false;  // the ring has shown since the last pointer press
    std::vector<const void*> m_Hiders;
    Ref<GameObject> m_Focused;
    bool m_Chosen = false;   // the player moved the focus in this scope (or it came back to it)
    int m_FocusedIndex = 0;  // its place in the order, to pass the focus on when it goes
    // What each scope had in focus, so a dialog closing gives it back.
    std::map<uint64_t, Ref<GameObject>> m_Remembered;
    uint64_t m_ScopeKey = 0;  // the scope that had the focus last
    Rect m_RingFrom, m_RingTo;
    float m_RingGlide = 1;  // 0..1 from m_RingFrom to m_RingTo
};

}  // namespace bf
